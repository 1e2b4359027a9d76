// The program's string table: every text the operator sees, by id.
#ifndef SFP_RES_STRINGTABLE_H
#define SFP_RES_STRINGTABLE_H

#include <QString>

namespace sfp {

// The text of string id, or an empty text for an id the table does not hold.
QString LoadString(int id);

} // namespace sfp

#endif
