/*
 * Builds a NetView from the shared projection and hemisphere settings.
 */
#include "graphics/netsettings.h"

#include "platform/settings.h"

NetView currentNetView() {
    return netViewOf(shared().projection, shared().hemisphere);
}
