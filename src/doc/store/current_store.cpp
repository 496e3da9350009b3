/*
 * A file-scope pointer holds the current store; it starts null and changes only through
 * SetCurrentResourceStore.
 */
#include "doc/store/current_store.h"

namespace {
DS_DocResManager* g_currentStore = nullptr;
}

DS_DocResManager* CurrentResourceStore() { return g_currentStore; }
void SetCurrentResourceStore(DS_DocResManager* store) { g_currentStore = store; }
