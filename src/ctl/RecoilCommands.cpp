// zuridevizav-ctl recoil: the recoil store as the main window's recoil list and
// the recoil editor change it.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/buttons/FuncStrings.h"
#include "ctl/CoreCommandSupport.h"
#include "ctl/StoreFileCommands.h"

namespace zv::ctl {

namespace {

// "DELAY:H:V" in the editor's ranges: 0..999, -50..50, -50..0.
bool ParseShot(const std::string& word, RecoilShot& shot) {
    // a is the first colon; the second is searched only after it, and b stays npos when there is
    // no first colon.
    const size_t a = word.find(':');
    const size_t b = a == std::string::npos ? a : word.find(':', a + 1);
    int d = 0, h = 0, v = 0;
    // The three parts are the text before a, between a and b, and after b; e.g. "10:-5:-20" gives
    // delay 10, horizontal -5 and vertical -20, and any further colon lands in the last part for
    // ParseInt to judge.
    if (b == std::string::npos || !ParseInt(word.substr(0, a), d) ||
        !ParseInt(word.substr(a + 1, b - a - 1), h) || !ParseInt(word.substr(b + 1), v)) {
        Fail(kBadUsage, "bad shot '" + word + "': expected DELAY:H:V");
        return false;
    }
    // Each value is checked against its kMin/kMax pair; the message spells out the ranges, so it
    // must follow those constants.
    if (d < kMinShotDelay || d > kMaxShotDelay || h < kMinHorizontal || h > kMaxHorizontal ||
        v < kMinVertical || v > kMaxVertical) {
        Fail(kBadUsage, "bad shot '" + word + "': delay 0..999, horizontal -50..50, vertical -50..0");
        return false;
    }
    // The three values fill the shot in the order delay, horizontal, vertical.
    shot = {d, h, v};
    return true;
}

bool ParseShots(const Args& args, size_t first, std::vector<RecoilShot>& shots) {
    // Counts the shot words from first on; both callers check for at least two arguments first, so
    // first is never past the end.
    const size_t n = args.size() - first;
    // The count is checked before any word is parsed; the message spells out 1..8, which has to
    // track kMaxShots.
    if (n < 1 || n > static_cast<size_t>(kMaxShots)) {
        Fail(kBadUsage, "a recoil sequence has 1..8 shots");
        return false;
    }
    // Stops at the first bad shot, after its error is printed; the callers then drop the vector.
    for (size_t i = first; i < args.size(); ++i) {
        RecoilShot shot;
        if (!ParseShot(args[i], shot)) {
            return false;
        }
        shots.push_back(shot);
    }
    return true;
}

int List(const AppState& state, bool json) {
    // The list comes from the recoil table in the loaded state, not from the file.
    const RecoilTable& t = state.recoil;
    if (json) {
        std::printf("[");
        for (int i = 0; i < t.Count(); ++i) {
            // JSON gives each entry's position, escaped name and the id stored alongside it.
            std::printf("%s{\"position\":%d,\"name\":%s,\"id\":%d}", i ? "," : "", i,
                        JsonString(t.names[i]).c_str(), t.ids[i]);
        }
        std::printf("]\n");
        return kDone;
    }
    for (int i = 0; i < t.Count(); ++i) {
        std::printf("%d\t%s\tid %d\n", i, ToUtf8(t.names[i]).c_str(), t.ids[i]);
    }
    return kDone;
}

int Show(const AppState& state, const Args& args, bool json) {
    int pos = 0;
    if (args.size() != 1) {
        return Fail(kBadUsage, "usage: recoil show POS [--json]");
    }
    if (!ParsePosition(args[0], state.recoil.Count(), "recoil sequence", pos)) {
        return kBadUsage;
    }
    // The id links the table position to its record in the bullet store file.
    const int id = state.recoil.ids[pos];
    // The shot count is read from the stored record, while the steps come from the table.
    const RecoilProfile stored = ReadRecoilRecord(state.paths.bullet, id);
    // The shots as the editor shows them: the table's steps, the stored count
    // (derived for -1) limited to 1..8.
    const RecoilSteps& steps = state.recoil.steps[pos];
    const int shotCount = UsableShotCount(stored.shotCount, steps);
    // The shots decoded from the table's steps, as many as shotCount allows.
    const std::vector<RecoilShot> shots = DecodeRecoilSteps(steps, shotCount);
    if (json) {
        std::printf("{\"name\":%s,\"id\":%d,\"shotCount\":%d,\"shots\":[",
                    JsonString(state.recoil.names[pos]).c_str(), id, shotCount);
        for (size_t i = 0; i < shots.size(); ++i) {
            // Each shot prints in JSON as [delay,horizontal,vertical].
            std::printf("%s[%d,%d,%d]", i ? "," : "", shots[i].delay, shots[i].horizontal, shots[i].vertical);
        }
        std::printf("]}\n");
        return kDone;
    }
    std::printf("name: %s\nid: %d\nshots: %d\n", ToUtf8(state.recoil.names[pos]).c_str(), id, shotCount);
    for (const RecoilShot& s : shots) {
        // Text lines use the DELAY:H:V form that ParseShot reads.
        std::printf("%d:%d:%d\n", s.delay, s.horizontal, s.vertical);
    }
    return kDone;
}

int New(AppState& state, const Args& args) {
    if (args.size() < 2) {
        return Fail(kBadUsage, "usage: recoil new NAME SHOT...");
    }
    RecoilProfile profile;
    if (!ArgToText(args[0], profile.name)) {
        return kBadUsage;
    }
    std::vector<RecoilShot> shots;
    // All shots are parsed before the store is checked for room, so a bad shot is reported even
    // when the list is full.
    if (!ParseShots(args, 1, shots)) {
        return kBadUsage;
    }
    // No more than kMaxRecoilProfiles sequences are kept; a full list is refused with the working
    // settings' warning.
    if (state.recoil.Count() >= kMaxRecoilProfiles) {
        return RefuseWithWarning(state.copies.working, Warning::ListFull);
    }
    // The stored count is exactly the number of shots given.
    profile.shotCount = static_cast<int>(shots.size());
    // The steps carry the id, which the store gives: encode with the one it will take.
    profile.steps = EncodeRecoilSteps(FreeRecoilId(state.recoil), shots);
    // AddEntry adds the profile to the in-memory table and writes the bullet store file.
    if (const WriteResult written = AddEntry(state.recoil, std::move(profile), state.paths.bullet);
        !written) {
        return Fail(kFileError, "cannot write the recoil store: " + written.Reason());
    }
    // Prints the new entry's position, the last one after the add.
    std::printf("%d\n", state.recoil.Count() - 1);
    return kDone;
}

int Edit(AppState& state, const Args& args) {
    int pos = 0;
    if (args.size() < 2) {
        return Fail(kBadUsage, "usage: recoil edit POS SHOT...");
    }
    if (!ParsePosition(args[0], state.recoil.Count(), "recoil sequence", pos)) {
        return kBadUsage;
    }
    std::vector<RecoilShot> shots;
    if (!ParseShots(args, 1, shots)) {
        return kBadUsage;
    }
    // The id is looked up in the store file at pos, not taken from the loaded table's ids; a
    // negative answer means the file lists none.
    const int id = StoreIndexAt(state.paths.bullet, pos);
    if (id < 0) {
        return Fail(kFileError, "the recoil store lists no id for position " + args[0]);
    }
    // The stored record is read first, so the fields this command does not set keep their stored
    // values.
    RecoilProfile profile = ReadRecoilRecord(state.paths.bullet, id);
    profile.name = state.recoil.names[pos];  // the editor keeps the name unless the user changes it
    profile.shotCount = static_cast<int>(shots.size());
    // The steps are encoded with the record's own id, which is the one they carry.
    profile.steps = EncodeRecoilSteps(profile.id, shots);
    bool addToIndex = false;
    // SaveEntry writes the record back to the bullet store, with addToIndex passed as false.
    if (const EntrySave written = SaveEntry(profile, state.paths.bullet, addToIndex); !written) {
        return Fail(kFileError, "cannot write the recoil store: " + written.Reason());
    }
    return kDone;
}

// Describes the recoil store to the shared export, import and delete runners.
const StoreFileCommands kRecoilFiles{"recoil", "recoil sequence", StoreName::Recoil};

int RunRecoil(const Args& input) {
    Args args = input;
    const bool json = TakeFlag(args, "--json");
    if (args.empty()) {
        return Fail(kBadUsage, "usage: recoil list|show|new|edit|export|import|delete ...");
    }
    const std::string sub = args.front();
    args.erase(args.begin());
    // The subcommands accepted; a word outside this table is refused before any file is touched.
    static const char* const kSubs[] = {"list", "show", "new", "edit", "export", "import", "delete"};
    if (std::find(std::begin(kSubs), std::end(kSubs), sub) == std::end(kSubs)) {
        return Fail(kBadUsage, "unknown recoil command '" + sub + "'");
    }
    if (json && sub != "list" && sub != "show") {
        return Fail(kBadUsage, "--json applies to list and show only");
    }
    // PrepareCoreCommand must succeed before LoadAppState reads the stores.
    if (!PrepareCoreCommand()) {
        return kFileError;
    }
    static AppState state;
    if (!LoadAppState(state)) {
        return kFileError;
    }
    if (sub == "list") {
        return args.empty() ? List(state, json) : Fail(kBadUsage, "usage: recoil list [--json]");
    }
    if (sub == "show") {
        return Show(state, args, json);
    }
    if (sub == "new") {
        return New(state, args);
    }
    if (sub == "edit") {
        return Edit(state, args);
    }
    if (sub == "export") {
        return RunStoreExport(state, args, kRecoilFiles);
    }
    if (sub == "import") {
        return RunStoreImport(state, args, kRecoilFiles);
    }
    // Only delete is left after the table check and the six matches above.
    return RunStoreDelete(state, args, kRecoilFiles);
}

// The help text registered for "recoil".
const CommandRegistration kRecoilCommands{
    {"recoil",
     "  recoil list [--json]   (position, name and id of each recoil sequence)\n"
     "  recoil show POS [--json]   (one recoil sequence with its shots)\n"
     "  recoil new NAME SHOT...   (SHOT: DELAY:H:V, 1..8 shots; prints the new position)\n"
     "  recoil edit POS SHOT...   (replaces the shots, keeps the name)\n"
     "  recoil export POS FILE   (writes a .mmac file)\n"
     "  recoil import FILE   (adds the sequence of a .mmac file; prints its position)\n"
     "  recoil delete POS   (not the presets at 0..7, nor one a button of any profile uses)",
     &RunRecoil}};

}  // namespace

}  // namespace zv::ctl
