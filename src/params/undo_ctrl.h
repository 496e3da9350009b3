#pragma once
// Common base of the undo controls embedded in parameters.
#include "params/media_control.h"

class UndoCtrl : public MediaControl {};
