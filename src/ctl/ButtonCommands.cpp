// zuridevizav-ctl button: a function choice for one button of a profile, with
// the rules of the function menu, saved to the settings file.

#include <cstdio>
#include <string>

#include "ctl/CoreCommandSupport.h"

namespace zv::ctl {

namespace {

// Usage line printed when the words after the options are not exactly SLOT BUTTON CODE, or when
// --macro and --recoil are both given.
constexpr const char* kUsage = "usage: button SLOT BUTTON CODE [--sub CODE] [--macro POS | --recoil POS]";

// Removes the first "name VALUE" pair from args, then calls itself on the shorter list, where a
// second occurrence finds present already true and fails. Example: "1 2 168 --sub 3 --sub 4" takes
// "3", and the recursive call refuses the second --sub. An absent option returns true with present
// left false.
bool TakeOption(Args& args, const char* name, std::string& value, bool& present) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            if (i + 1 >= args.size() || present) {
                Fail(kBadUsage, std::string(name) + " needs one value");
                return false;
            }
            value = args[i + 1];
            present = true;
            // Both words are erased, so only the positional words stay in args, in their order.
            args.erase(args.begin() + i, args.begin() + i + 2);
            return TakeOption(args, name, value, present);  // refuse a repeated option
        }
    }
    return true;
}

// Every option and argument check runs before PrepareCoreCommand, so a usage error takes no lock
// and writes nothing.
int RunButton(const Args& input) {
    Args args = input;
    std::string subText, macroText, recoilText;
    bool hasSub = false, hasMacro = false, hasRecoil = false;
    if (!TakeOption(args, "--sub", subText, hasSub) || !TakeOption(args, "--macro", macroText, hasMacro) ||
        !TakeOption(args, "--recoil", recoilText, hasRecoil)) {
        // TakeOption has already printed why, so only the exit code is returned here.
        return kBadUsage;
    }
    if (args.size() != 3 || (hasMacro && hasRecoil)) {
        return Fail(kBadUsage, kUsage);
    }
    int button = 0, code = 0, sub = 0;
    // BUTTON is 1-based on the command line; it becomes the 0-based index button - 1 when the
    // function is chosen.
    if (!ParseInt(args[1], button) || button < 1 || button > kShownButtonCount) {
        return Fail(kBadUsage, "BUTTON must be 1..7, not '" + args[1] + "'");
    }
    if (!ParseInt(args[2], code) || !IsValidFunctionCode(code)) {
        return Fail(kBadUsage, "'" + args[2] + "' is not a valid function code");
    }
    const CodeRange subItems = CategorySubItems(code);
    // A category has a non-zero first sub item, and its --sub value must lie within first..last;
    // any other code must not be given --sub.
    if (subItems.first != 0) {
        if (!hasSub || !ParseInt(subText, sub) || !subItems.Contains(sub)) {
            return Fail(kBadUsage, "category " + std::to_string(code) + " needs --sub " +
                                       std::to_string(subItems.first) + ".." + std::to_string(subItems.last));
        }
    } else if (hasSub) {
        return Fail(kBadUsage, "--sub applies to the category codes 168, 169, 170 only");
    }
    // For the macro code this fails unless --macro is given without --recoil; for every other code
    // it fails if --macro is given. The recoil check below mirrors it.
    if (code == kFuncMacro ? !hasMacro || hasRecoil : hasMacro) {
        return Fail(kBadUsage, "--macro POS goes with code 166, and code 166 needs it");
    }
    if (code == kFuncRecoil ? !hasRecoil || hasMacro : hasRecoil) {
        return Fail(kBadUsage, "--recoil POS goes with code 167, and code 167 needs it");
    }
    if (!PrepareCoreCommand()) {
        return kFileError;
    }
    static AppState state;
    // The lock from PrepareCoreCommand is already held, so nothing else can write between this
    // load and the save below.
    if (!LoadAppState(state)) {
        return kFileError;
    }
    // Every change goes to the working copy, and only that copy is saved.
    MouseSettings& s = state.copies.working;
    int slot = 0, position = 0;
    if (!ParseSlot(args[0], s, slot)) {
        return kBadUsage;
    }
    // The position is checked against the store's current count before the profile changes. Only
    // one of the two checks can run, since both options together were refused above.
    if (hasMacro && !ParsePosition(macroText, state.macros.Count(), "macro", position)) {
        return kBadUsage;
    }
    if (hasRecoil && !ParsePosition(recoilText, state.recoil.Count(), "recoil sequence", position)) {
        return kBadUsage;
    }
    ProfileSettings& profile = s.Profiles[slot];
    // The game-key codes are refused unless the profile's GamingMode is exactly 1.
    if (code >= kFuncGameKeyFirst && code <= kFuncGameKeyLast && profile.GamingMode != 1) {
        return Fail(kRefused,
                    "the game keys 172..178 are offered only while the profile's gaming mode is on");
    }
    const FunctionChoice choice = ChooseFunction(profile, button - 1, code, sub);
    switch (choice.outcome) {
        case ChoiceOutcome::LastLeftClick:
        case ChoiceOutcome::TooManySequences:
            // A refusal prints the app's warning text and returns kRefused before the save, so the
            // file is left as it was.
            return RefuseWithWarning(s, choice.Warning());
        case ChoiceOutcome::NoButton:
            return Fail(kBadUsage, kUsage);
        case ChoiceOutcome::OpenMacroSelection:
            // The selection outcomes are completed with the position parsed earlier and the
            // matching store path, then saved like Done.
            CompleteMacroChoice(profile, button - 1, position, state.paths.macro);
            break;
        case ChoiceOutcome::OpenRecoilSelection:
            CompleteRecoilChoice(profile, button - 1, position, state.paths.bullet);
            break;
        case ChoiceOutcome::Done:
            break;
    }
    // Only the Done and completed selection outcomes reach the save.
    if (const WriteResult written = SaveSettings(s, state.paths.mouse); !written) {
        return Fail(kFileError, "cannot write the settings file: " + written.Reason());
    }
    return kDone;
}

const CommandRegistration kButtonCommands{
    {"button", "  button SLOT BUTTON CODE [--sub CODE] [--macro POS | --recoil POS]   (BUTTON 1..7)",
     &RunButton}};

}  // namespace

}  // namespace zv::ctl
