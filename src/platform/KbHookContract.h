/* The one contract between the app and the system-wide capture plugin
 * (ProgramFolder/KBHook.so). Plain C, so either side can be built alone.
 *
 * In place of a window handle the app hands "installhook", "installmousehook"
 * and "hookDlg" a ZvHookTarget. The plugin copies it; from then until the
 * matching remove call returns, the plugin may call target.post from its own
 * thread. After "removehook" / "removemousehook" return, the plugin never
 * calls that target again, so the app may free its context right away.
 *
 * Reports: message 1034 (keys): wParam the virtual-key code, lParam 0x80 set
 * on release, 0x01 set for an extended key; message 5121 (mouse buttons):
 * wParam 0x201..0x20C, lParam 1 (back) or 2 (forward) for 0x20B/0x20C.
 * Reports go out only while the matching enable switch is on; the switches
 * start off. Keystrokes reach the post function and nothing else. */
#ifndef ZV_KBHOOK_CONTRACT_H
#define ZV_KBHOOK_CONTRACT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZV_KBHOOK_CONTRACT_VERSION 1u

typedef struct ZvHookTarget {
    uint32_t version; /* ZV_KBHOOK_CONTRACT_VERSION; the plugin ignores any other */
    void* context;
    /* Thread-safe, quick: queues the report for the app's UI thread. */
    void (*post)(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);
} ZvHookTarget;

/* The seven entry points, looked up by these names. */
#define ZV_KBHOOK_INSTALL "installhook"
#define ZV_KBHOOK_INSTALL_MOUSE "installmousehook"
#define ZV_KBHOOK_DIALOG "hookDlg"
#define ZV_KBHOOK_ENABLE "enablehook"
#define ZV_KBHOOK_ENABLE_MOUSE "enablemousehook"
#define ZV_KBHOOK_REMOVE "removehook"
#define ZV_KBHOOK_REMOVE_MOUSE "removemousehook"
typedef void (*ZvHookInstallFn)(const ZvHookTarget* target);
typedef void (*ZvHookEnableFn)(int on);
typedef void (*ZvHookRemoveFn)(void);

/* Two more that make a plugin ours: its contract version, and whether its
 * capture is running (after an install: 0 when it could not reach the display
 * or the display lacks what it needs). */
#define ZV_KBHOOK_CONTRACT_VERSION_SYMBOL "kbhookContractVersion"
#define ZV_KBHOOK_ACTIVE_SYMBOL "kbhookActive"
typedef uint32_t (*ZvHookVersionFn)(void);
typedef int (*ZvHookActiveFn)(void);

#ifdef __cplusplus
}
#endif

#endif
