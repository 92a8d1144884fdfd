/*
 * Gives each test its own empty folder under the system temp directory, named from a prefix, the
 * process id and the running test's suite and name, and deletes the folder with all its contents
 * when the TempDir is destroyed. The free helpers read, write and patch whole files as raw bytes
 * inside such a folder.
 */
#pragma once
// A fresh folder per test, named after the test, removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zv::test {

class TempDir {
  public:
    explicit TempDir(const std::string& prefix) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Outside a running test there is no test info, so the name "dir" is used. Each '/'
        // becomes '_' to keep the name a single path component: "A/B" and "C/2" give "A/B_C/2",
        // which becomes "A_B_C_2".
        std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "dir";
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        // The process id keeps concurrent runs apart. Anything left under the same path is removed
        // first, so the folder always starts empty.
        path_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    // Copying is deleted because two copies would each remove the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }

  private:
    std::filesystem::path path_;
};

inline std::string ReadFileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Yields an empty string when the file cannot be opened.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
    // The temporary stream truncates the file and is flushed and closed at the end of this
    // statement.
    std::ofstream(p, std::ios::binary) << bytes;
}

// Replaces the first occurrence of `from` in the file's bytes; a test fails
// when there is none.
inline void ReplaceInFile(const std::filesystem::path& p, const std::string& from, const std::string& to) {
    std::string text = ReadFileBytes(p);
    const size_t at = text.find(from);
    // If the text is not found, the failed assertion returns before the file is written, so it
    // stays unchanged.
    ASSERT_NE(at, std::string::npos) << from << " is not in " << p;
    text.replace(at, from.size(), to);
    WriteFileBytes(p, text);
}

}  // namespace zv::test
