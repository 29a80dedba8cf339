#include "platform/x11/KeyRepeat.h"

#include <QGuiApplication>

#ifdef LOBWERK_HAVE_XCB_XKB
#include <xcb/xcb.h>
// The extension's header names a field after a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#endif

namespace platform {

void RepeatHeldKeysWithoutReleases() {
#ifdef LOBWERK_HAVE_XCB_XKB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    // A request of an extension the server lacks would close the toolkit's connection. The
    // toolkit has already taken the extension into use there, to read the keymap through it.
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xkb_id);
    if (!ext || !ext->present) return;
    // A per-client flag: it changes what this program is sent, and no other client's keys.
    // The server handles a client's requests in order, so the flag is in force before the
    // window that takes keys exists; the answer is not waited for, to spare the start-up a
    // round trip.
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const xcb_xkb_per_client_flags_cookie_t asked =
        xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0);
    xcb_discard_reply(c, asked.sequence);
    xcb_flush(c);
#endif
}

}  // namespace platform
