// Plugins that are not ours, for the loader's checks: built once speaking
// another contract version and once lacking an entry point.
#include "platform/KbHookContract.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT uint32_t kbhookContractVersion(void) {
    return FAKE_CONTRACT_VERSION;
}
FAKE_EXPORT int kbhookActive(void) {
    return 1;
}
FAKE_EXPORT void installhook(const ZvHookTarget*) {}
FAKE_EXPORT void installmousehook(const ZvHookTarget*) {}
FAKE_EXPORT void hookDlg(const ZvHookTarget*) {}
FAKE_EXPORT void enablehook(int) {}
FAKE_EXPORT void enablemousehook(int) {}
FAKE_EXPORT void removehook(void) {}
#ifndef FAKE_WITHOUT_REMOVE_MOUSE
FAKE_EXPORT void removemousehook(void) {}
#endif
