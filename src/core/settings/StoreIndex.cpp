/*
 * Reads, repairs and writes the index that a store file keeps in section "Setting", and runs one
 * entry's save against it. ReadStoreIndex turns "Total" and the keys 0..Total-1 into a list of
 * section numbers, adds the numbered sections the index leaves out, and notes each fault it finds.
 * WriteStoreIndex and AppendToStoreIndex write such a list back; AppendToStoreIndex rewrites the
 * whole index when the read found damage. WriteStoreEntry does its index check, number choice and
 * key writes inside one EditIniFile callback, so all of them see the same document. The remaining
 * functions keep damaged bytes beside the file, build section and entry names, and turn file
 * results into import outcomes.
 */
#include "core/settings/StoreIndex.h"

#include <algorithm>

#include "core/common/Text.h"

namespace zv {

namespace {

// Decimal text of n, used for both index keys and section suffixes; a negative n keeps its leading
// '-'.
std::u16string Number(int n) {
    return AsciiToUtf16(std::to_string(n));
}

}  // namespace

namespace {

// The number of a section named prefix + decimal digits, or -1.
int32_t NumberedSection(std::u16string_view name, std::u16string_view prefix) {
    // Needs 1 to 9 digits after the prefix, so n peaks at 999999999 and cannot overflow. The
    // prefix is matched after FoldedCopy on both sides. With prefix "MacroProfile":
    // "MacroProfile12" gives 12, "MacroProfile" gives -1 and "MacroProfile1a" gives -1.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 ||
        FoldedCopy(name.substr(0, prefix.size())) != FoldedCopy(prefix)) {
        return -1;
    }
    int32_t n = 0;
    for (char16_t c : name.substr(prefix.size())) {
        // No sign is accepted, so this never returns a negative number for a valid name.
        if (c < u'0' || c > u'9') {
            return -1;
        }
        n = n * 10 + (c - u'0');
    }
    return n;
}

}  // namespace

bool HasContent(const IniDocument& doc) {
    const std::string bytes = doc.Serialize();
    // The explicit length 10 keeps the embedded '\0' in the set; a plain C string would end the
    // set there.
    return bytes.find_first_not_of(std::string_view(" \t\r\n\0\xFF\xFE\xEF\xBB\xBF", 10)) !=
           std::string::npos;
}

StoreIndexRead ReadStoreIndex(const IniDocument& doc, std::u16string_view sectionPrefix, int maxEntries) {
    StoreIndexRead read;
    // Checked apart from the value because GetInt falls back to 0, so a missing "Total" and
    // "Total=0" read the same. A missing "Total" counts as damage only in a file with content.
    const bool hasTotal = doc.Find(kStoreIndexSection, u"Total").has_value();
    const int32_t stored = doc.GetInt(kStoreIndexSection, u"Total", 0);
    if (!hasTotal) {
        if (HasContent(doc)) {
            read.damage.push_back("the index (section Setting, key Total) is missing");
        }
    } else if (stored < 0 || stored > maxEntries) {
        read.damage.push_back("the index says Total=" + std::to_string(stored) + ", outside 0.." +
                              std::to_string(maxEntries));
    }
    // A "Total" of -5 lists nothing; with maxEntries 100, "Total=500" reads only keys 0..99.
    const int total = std::clamp<int32_t>(stored, 0, maxEntries);
    for (int k = 0; k < total; ++k) {
        // A missing key k reads as k, so "Total=3" with no other keys lists sections 0, 1 and 2.
        // Negative and repeated numbers are left out of the list and noted.
        const int32_t n = doc.GetInt(kStoreIndexSection, Number(k), k);
        if (n < 0) {
            read.damage.push_back("index entry " + std::to_string(k) + " names section " + std::to_string(n));
        } else if (std::find(read.numbers.begin(), read.numbers.end(), n) != read.numbers.end()) {
            read.damage.push_back("index entry " + std::to_string(k) + " repeats section " +
                                  std::to_string(n));
        } else {
            read.numbers.push_back(n);
        }
    }
    std::vector<int32_t> unlisted;
    for (const std::u16string& name : doc.SectionNames()) {
        // Each number is collected once even when section names differ only in digits or case,
        // e.g. "MacroProfile05" and "macroprofile5" both give 5.
        const int32_t n = NumberedSection(name, sectionPrefix);
        if (n >= 0 && std::find(read.numbers.begin(), read.numbers.end(), n) == read.numbers.end() &&
            std::find(unlisted.begin(), unlisted.end(), n) == unlisted.end()) {
            unlisted.push_back(n);
        }
    }
    // Sorted so unlisted sections are added in ascending order; the damage line names the
    // smallest.
    std::sort(unlisted.begin(), unlisted.end());
    if (!unlisted.empty()) {
        read.damage.push_back(std::to_string(unlisted.size()) + " section(s) the index does not list, from " +
                              Utf16ToUtf8(std::u16string(sectionPrefix)) + std::to_string(unlisted.front()) +
                              " (listed again at the end)");
    }
    for (int32_t n : unlisted) {
        // Keeps the result at maxEntries numbers at most. When listed entries already fill the
        // store, every unlisted section is dropped under one note.
        if (static_cast<int>(read.numbers.size()) >= maxEntries) {
            read.damage.push_back("more sections than the store can list; the rest are not shown");
            break;
        }
        read.numbers.push_back(n);
    }
    return read;
}

std::u16string UndecodableStructText(const IniDocument& doc, std::u16string_view section,
                                     std::u16string_view key, size_t structSize) {
    // A missing or empty value reports nothing. Otherwise GetStruct decodes into a scratch buffer
    // of structSize bytes, and only a failed decode returns the raw text.
    const std::optional<std::u16string_view> text = doc.FindView(section, key);
    if (!text || text->empty()) {
        return {};
    }
    std::vector<unsigned char> buffer(structSize);
    return doc.GetStruct(section, key, buffer.data(), structSize) ? std::u16string() : std::u16string(*text);
}

DamagedCopy KeepDamagedCopy(const std::filesystem::path& file) {
    const FileBytes original = ReadRegularFile(file, kIniMaxFileBytes);
    if (original.status != ReadStatus::Ok) {
        return {{}, original.status == ReadStatus::Missing ? "the file is gone" : original.error};
    }
    for (int k = 1; k <= 100; ++k) {
        std::filesystem::path copy = file;
        copy += k == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(k);
        const FileBytes existing = ReadRegularFile(copy, kIniMaxFileBytes);
        if (existing.status == ReadStatus::Ok && existing.bytes == original.bytes) {
            return {copy, {}};
        }
        if (existing.status != ReadStatus::Missing) {
            continue;
        }
        if (const WriteResult written = ReplaceFile(copy, original.bytes); !written) {
            return {{}, written.Reason()};
        }
        return {copy, {}};
    }
    return {{}, "too many damaged copies beside it already"};
}

void KeepCopyOfDamagedStore(std::vector<std::string>& damage, const std::filesystem::path& file) {
    // An intact load leaves damage empty, so no copy is made and no line is added.
    if (damage.empty()) {
        return;
    }
    const DamagedCopy copy = KeepDamagedCopy(file);
    damage.push_back(copy.error.empty() ? "a copy of the file as read is kept at " + copy.path.string()
                                        : "no copy of the file could be kept: " + copy.error);
}

SectionSnapshot ReadSectionSnapshot(const IniDocument& doc, std::u16string_view section) {
    SectionSnapshot snapshot;
    for (const std::u16string& key : doc.KeyNames(section)) {
        // Keys are stored folded and the pairs are sorted, so two snapshots compare equal
        // regardless of key order or key case; a missing value reads as empty.
        snapshot.emplace_back(FoldedCopy(key), std::u16string(doc.FindView(section, key).value_or(u"")));
    }
    std::sort(snapshot.begin(), snapshot.end());
    return snapshot;
}

SectionSnapshot ReadSectionSnapshot(const std::filesystem::path& storeFile, std::u16string_view section) {
    return ReadSectionSnapshot(LoadIniDocument(storeFile).document, section);
}

bool StoreIndexLists(const IniDocument& doc, const StoreKind& kind, int32_t number) {
    // With no "Total" there is no index, so nothing is listed. Otherwise this reads like
    // ReadStoreIndex (clamped "Total", a missing key k reads as k) but does not add unlisted
    // sections.
    if (number < 0 || !doc.Find(kStoreIndexSection, u"Total").has_value()) {
        return false;
    }
    const int total = std::clamp<int32_t>(doc.GetInt(kStoreIndexSection, u"Total", 0), 0, kind.maxEntries);
    for (int k = 0; k < total; ++k) {
        if (doc.GetInt(kStoreIndexSection, Number(k), k) == number) {
            return true;
        }
    }
    return false;
}

EntrySave WriteStoreEntry(
    const std::filesystem::path& storeFile, const StoreKind& kind, int32_t number, bool& addToIndex,
    const SectionSnapshot* baseline,
    const std::function<void(IniDocument& doc, std::u16string_view section, int32_t number)>& writeKeys) {
    EntrySave save;
    save.number = number;
    // Works on the file as it is at write time, not as the caller last read it.
    const WriteResult written = EditIniFile(storeFile, [&](IniDocument& doc) {
        if (addToIndex) {
            const StoreIndexRead index = ReadStoreIndex(doc, kind.sectionPrefix, kind.maxEntries);
            // A number counts as taken when it is negative, when its section exists, or when the
            // index names it (unlisted sections included).
            const auto taken = [&](int32_t n) {
                return n < 0 || doc.HasSection(StoreSectionName(kind, n)) ||
                       std::find(index.numbers.begin(), index.numbers.end(), n) != index.numbers.end();
            };
            if (taken(save.number)) {
                // Another writer took it (or the index lost its entry): never
                // overwrite it; the next free number serves as well.
                save.number = -1;
                // Takes the smallest free number: asked 4 with sections 0, 1, 3 and 4 present
                // gives 2, and renumbered is set.
                for (int32_t n = 0; n < kind.maxEntries && save.number < 0; ++n) {
                    save.number = taken(n) ? -1 : n;
                }
                save.renumbered = save.number >= 0;
            }
            // The store is full when no number is free or the index already holds maxEntries
            // numbers; number goes back to the one asked for and nothing is written.
            if (save.number < 0 || static_cast<int>(index.numbers.size()) >= kind.maxEntries) {
                save.number = number;
                save.renumbered = false;
                save.kind = EntrySave::Kind::StoreFull;
                return;
            }
            AppendToStoreIndex(doc, kind.sectionPrefix, kind.maxEntries, save.number);
        } else if (!StoreIndexLists(doc, kind, number)) {
            save.kind = EntrySave::Kind::Gone;
            return;
        }
        const std::u16string section = StoreSectionName(kind, save.number);
        const SectionSnapshot before = ReadSectionSnapshot(doc, section);
        writeKeys(doc, section, save.number);
        // Set only for an existing entry with a baseline when the section changed since the
        // baseline and this write changed it again. If another writer made exactly this write's
        // change, nothing is reported.
        save.overwroteOther =
            baseline && !addToIndex && before != *baseline && ReadSectionSnapshot(doc, section) != before;
        save.kind = EntrySave::Kind::Saved;
    });
    // A failed file write overrides whatever kind the callback set.
    if (!written) {
        save.kind = EntrySave::Kind::Failed;
        save.reason = written.Reason();
    } else if (save.kind == EntrySave::Kind::StoreFull) {
        save.reason = std::string(kind.storeNoun) + " is full";
    } else if (save.kind == EntrySave::Kind::Gone) {
        save.reason =
            std::string(kind.storeNoun) + " no longer lists " + Utf16ToUtf8(StoreSectionName(kind, number));
    } else {
        // Cleared only after a save, so a save that failed or was refused still adds the entry
        // when retried.
        addToIndex = false;
    }
    return save;
}

EntryFileRead ReadEntryFile(const std::filesystem::path& file, const StoreKind& kind) {
    IniLoadResult loaded = LoadIniDocument(file);
    // Only Missing and Unreadable are refused; any other status goes on to import.
    if (loaded.status == IniReadStatus::Missing) {
        return {{StoreImportResult::FileMissing, "no such file: " + file.string()}, {}};
    }
    if (loaded.status == IniReadStatus::Unreadable) {
        return {{StoreImportResult::FileUnreadable, "cannot read " + loaded.error}, {}};
    }
    // A file without the section still imports, as an entry without a name
    // and without events, as files from other installations are taken; the
    // note lets the command line say so.
    std::string note;
    // An export file holds the bare prefix as its section name, with no number after it.
    if (!loaded.document.HasSection(kind.sectionPrefix)) {
        note = file.string() + " held no " + kind.entryNoun + " (no [" + Utf16ToUtf8(kind.sectionPrefix) +
               "] section): imported as an empty " + kind.entryNoun;
    }
    return {{StoreImportResult::Imported, std::move(note)}, std::move(loaded.document)};
}

Outcome<StoreImportResult> ImportWritten(const WriteResult& written, const StoreKind& kind) {
    if (!written) {
        return {StoreImportResult::StoreNotWritten,
                std::string("cannot write ") + kind.storeNoun + ": " + written.Reason()};
    }
    return {StoreImportResult::Imported, {}};
}

void WriteStoreIndex(IniDocument& doc, std::span<const int32_t> numbers) {
    // Keys at numbers.size() and above are not removed here; AppendToStoreIndex deletes them
    // before calling this.
    doc.WriteInt(kStoreIndexSection, u"Total", static_cast<int32_t>(numbers.size()));
    for (size_t k = 0; k < numbers.size(); ++k) {
        doc.WriteInt(kStoreIndexSection, Number(static_cast<int>(k)), numbers[k]);
    }
}

void AppendToStoreIndex(IniDocument& doc, std::u16string_view sectionPrefix, int maxEntries, int32_t number) {
    StoreIndexRead read = ReadStoreIndex(doc, sectionPrefix, maxEntries);
    if (!read.damage.empty()) {
        // The new entry's own section may already be among the unlisted ones.
        std::erase(read.numbers, number);
        read.numbers.push_back(number);
        for (const std::u16string& key : doc.KeyNames(kStoreIndexSection)) {
            // Every key but "Total" (in any case) is removed so stale and negative keys vanish,
            // then the whole list is written again.
            if (FoldedCopy(key) != u"total") {
                doc.DeleteKey(kStoreIndexSection, key);  // "-3", or keys past the new Total
            }
        }
        WriteStoreIndex(doc, read.numbers);
        return;
    }
    // On an intact index with "Total=3", this writes key "3" = number, then "Total=4". An empty
    // file reads 0 and gets key "0" and "Total=1".
    const int total = doc.GetInt(kStoreIndexSection, u"Total", 0);
    doc.WriteInt(kStoreIndexSection, Number(total), number);
    doc.WriteInt(kStoreIndexSection, u"Total", total + 1);
}

int32_t StoreIndexAt(const IniDocument& doc, int position) {
    // Unlike ReadStoreIndex, a missing key reads as -1 here, and "Total" is not checked.
    return position < 0 ? -1 : doc.GetInt(kStoreIndexSection, Number(position), -1);
}

int32_t StoreIndexAt(const std::filesystem::path& storeFile, int position) {
    return StoreIndexAt(LoadIniDocument(storeFile).document, position);
}

std::u16string StoreSectionName(const StoreKind& kind, int32_t number) {
    // For example, prefix "MacroProfile" and 7 give "MacroProfile7".
    return std::u16string(kind.sectionPrefix) + Number(number);
}

std::u16string StoredEntryName(const std::filesystem::path& storeFile, const StoreKind& kind, int32_t number,
                               std::u16string_view prefix) {
    if (number == -1) {
        return std::u16string(prefix);
    }
    // Reads the store file directly rather than a document already held.
    std::u16string name = IniFile(storeFile).GetString(StoreSectionName(kind, number), u"Name", u"");
    if (name.empty()) {
        name = UnnamedEntryName(prefix, number);
    }
    return name;
}

std::u16string UnnamedEntryName(std::u16string_view prefix, int32_t number) {
    // Counts from one: number 0 gives "prefix 1".
    return std::u16string(prefix) + u" " + Number(number + 1);
}

std::u16string FirstFreeName(const std::vector<std::u16string>& names, std::u16string_view prefix,
                             int maxEntries) {
    // Names are matched exactly: with "Macro 1" and "Macro 3" taken, the result is "Macro 2".
    for (int k = 1; k <= maxEntries; ++k) {
        std::u16string candidate = std::u16string(prefix) + u" " + Number(k);
        if (std::find(names.begin(), names.end(), candidate) == names.end()) {
            return candidate;
        }
    }
    return {};
}

std::u16string ImportedEntryName(std::u16string name, const std::vector<std::u16string>& names) {
    // Names are scanned once in order against the name as it grows. With names "A" and "A-1",
    // importing "A" becomes "A-1" and then "A-1-1".
    for (const std::u16string& existing : names) {
        if (existing == name) {
            name += u"-1";
        }
    }
    return name;
}

}  // namespace zv
