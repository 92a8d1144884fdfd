/*
 * Loads the capture plugin with dlopen from an absolute path, checks its contract version symbol,
 * and only then binds the remaining entry points by name into the public function pointer fields.
 * Each failure returns null and, when asked, a reason. On those failure paths the partly built
 * object is destroyed, and its destructor closes any handle already opened.
 */
#include "platform/KbHookLibrary.h"

#include <dlfcn.h>

#include <system_error>

namespace zv {

std::unique_ptr<KbHookLibrary> KbHookLibrary::Load(const std::filesystem::path& path, std::string* whyNot) {
    // Writes the reason only when the caller passed somewhere to put it, and yields the null
    // result that every failure path returns.
    const auto fail = [whyNot](std::string reason) {
        if (whyNot) {
            *whyNot = std::move(reason);
        }
        return std::unique_ptr<KbHookLibrary>();
    };
    // An absolute path: dlopen then opens exactly this file and never searches
    // the library path for a name.
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(path, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        return fail("no file " + path.string());
    }
    // Built with new because the constructor is private. From here on, any early return destroys
    // lib, and the destructor closes the handle if one was opened.
    std::unique_ptr<KbHookLibrary> lib(new KbHookLibrary);
    // RTLD_NOW resolves the plugin's own undefined symbols at load time, so a missing dependency
    // fails here instead of at a later call. RTLD_LOCAL keeps its symbols out of the global
    // namespace.
    lib->handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib->handle_) {
        const char* error = dlerror();
        return fail(error ? error : "cannot load " + file.string());
    }
    const auto symbol = [&](const char* name) { return dlsym(lib->handle_, name); };
    const auto version = reinterpret_cast<ZvHookVersionFn>(symbol(ZV_KBHOOK_CONTRACT_VERSION_SYMBOL));
    if (!version) {
        return fail(file.string() + " is not a capture plugin");
    }
    // Checked before any entry point is bound, so a plugin of another version is never called
    // through this contract's function types.
    if (version() != ZV_KBHOOK_CONTRACT_VERSION) {
        return fail(file.string() + " speaks contract version " + std::to_string(version()));
    }
    struct Entry {
        const char* name;
        void** slot;
    };
    // Each slot points at one public field, and dlsym's result is stored through it, so a lookup
    // fills that field directly.
    const Entry entries[] = {
        {ZV_KBHOOK_INSTALL, reinterpret_cast<void**>(&lib->installhook)},
        {ZV_KBHOOK_INSTALL_MOUSE, reinterpret_cast<void**>(&lib->installmousehook)},
        {ZV_KBHOOK_DIALOG, reinterpret_cast<void**>(&lib->hookDlg)},
        {ZV_KBHOOK_ENABLE, reinterpret_cast<void**>(&lib->enablehook)},
        {ZV_KBHOOK_ENABLE_MOUSE, reinterpret_cast<void**>(&lib->enablemousehook)},
        {ZV_KBHOOK_REMOVE, reinterpret_cast<void**>(&lib->removehook)},
        {ZV_KBHOOK_REMOVE_MOUSE, reinterpret_cast<void**>(&lib->removemousehook)},
        {ZV_KBHOOK_ACTIVE_SYMBOL, reinterpret_cast<void**>(&lib->active)},
    };
    for (const Entry& e : entries) {
        *e.slot = symbol(e.name);
        if (!*e.slot) {
            return fail(file.string() + " lacks the entry point " + e.name);
        }
    }
    return lib;
}

KbHookLibrary::~KbHookLibrary() {
    if (handle_) {
        dlclose(handle_);
    }
}

}  // namespace zv
