#include "table/Card.h"
void CCard::Draw(CDC*) const {}
