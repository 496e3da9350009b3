#pragma once
// The process-wide current resource store: the store of the render unit being drawn. A
// player makes its own store current when its screen is selected; document objects read it.
class DS_DocResManager;

// Null when no store is current. A store that is destroyed while current clears it.
DS_DocResManager* CurrentResourceStore();
void SetCurrentResourceStore(DS_DocResManager* store);
