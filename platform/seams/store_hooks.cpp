/*
 * Holds the one set of slots, made on the first call.
 */
#include "platform/seams/store_hooks.h"

namespace platform::seams {

StoreHooks& storeHooks() {
    static StoreHooks hooks;
    return hooks;
}

}  // namespace platform::seams
