// zuridevizav-ctl --version, and --list-fields for the shell completion: the
// field names come from the same table `set` looks them up in, so the
// completion offers exactly what `set` accepts. Neither is listed in --help.

#include <cstdio>
#include <string>

#include "core/settings/SettingsFields.h"
#include "ctl/Command.h"

namespace zv::ctl {

namespace {

int RunVersion(const Args& args) {
    if (!args.empty()) {
        return Fail(kBadUsage, "--version takes no arguments");
    }
    std::printf("zuridevizav-ctl %s\n", ZV_VERSION);
    return kDone;
}

// `--list-fields header|profile`: one word per line as `set` takes it, NAME
// or NAME[i] for every index of an array.
int RunListFields(const Args& args) {
    if (args.size() != 1 || (args[0] != "header" && args[0] != "profile")) {
        return Fail(kBadUsage, "usage: --list-fields header|profile");
    }
    for (const FieldInfo& f :
         args[0] == "header" ? HeaderFields(FieldOrder::InRecord) : ProfileFields(FieldOrder::InRecord)) {
        if (!f.isArray()) {
            std::printf("%s\n", f.name);
            continue;
        }
        for (int i = 0; i < f.count; ++i) {
            std::printf("%s[%d]\n", f.name, i);
        }
    }
    return kDone;
}

const CommandRegistration kVersion{{"--version", nullptr, &RunVersion}};
const CommandRegistration kListFields{{"--list-fields", nullptr, &RunListFields}};

}  // namespace

}  // namespace zv::ctl
