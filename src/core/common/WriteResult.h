#pragma once
// The outcome of anything that writes a file: success, or failure with the
// reason. [[nodiscard]], so a caller that drops a failed write is found by the
// compiler instead of by a user who lost data.

#include <string>
#include <utility>

namespace zv {

class [[nodiscard]] WriteResult {
  public:
    static WriteResult Done() { return WriteResult(true, {}); }
    static WriteResult Failed(std::string reason) { return WriteResult(false, std::move(reason)); }

    bool Ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    // Why the write failed; empty after success.
    const std::string& Reason() const { return reason_; }

  private:
    WriteResult(bool ok, std::string reason) : ok_(ok), reason_(std::move(reason)) {}
    bool ok_;
    std::string reason_;
};

// The outcome of an operation that can end in more than one way (an import
// that finds the store full, the file missing, ...): which way, and for a
// failure the reason, so no caller needs an out-parameter to learn why.
template <typename Kind>
struct [[nodiscard]] Outcome {
    Kind kind;
    std::string reason;  // why it did not succeed; empty otherwise

    bool operator==(Kind other) const { return kind == other; }
};

}  // namespace zv
