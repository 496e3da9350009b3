#pragma once
// The start-up registration of every document class of classes/class_list.inc.

namespace gw {

// Fills the three registries with every class of the list; runs once, later calls do
// nothing. Call it at start-up before reading a show (tools and the saver alike).
void RegisterAllClasses();

}  // namespace gw
