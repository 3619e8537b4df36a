#include "table/CardMove.h"
void CCardMove::Undo() {}
