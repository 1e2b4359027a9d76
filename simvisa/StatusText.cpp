/*
 * Turns a VISA status code into a fixed English sentence by searching one constant table from top
 * to bottom. The texts start with the symbolic name of their code, so a caller can show them as
 * they are. The table is built at compile time and not changed afterwards, so a lookup needs no
 * preparation and allocates nothing. A code without a row gives null, which leaves the fallback
 * wording to the caller.
 */
#include "simvisa/StatusText.h"

#include <array>

namespace simvisa {

namespace {

// A plain aggregate, which lets the rows below be written as brace lists and evaluated as
// constants.
struct SText {
    ViStatus status;
    // Points to a string literal, so it stays valid for the whole run and nobody has to free it.
    const char *text;
};

// The length is deduced from the rows, so a new row needs no count to be changed. Rows must name
// SText because the deduction works from typed elements. Long texts are split into adjacent
// literals that the compiler joins without a separator, hence the space before the closing quote
// of a first part.
constexpr std::array kTexts{
    SText{VI_SUCCESS, "VI_SUCCESS: Operation completed successfully."},
    SText{VI_SUCCESS_TERM_CHAR,
          "VI_SUCCESS_TERM_CHAR: The specified termination character was read."},
    SText{VI_SUCCESS_MAX_CNT,
          "VI_SUCCESS_MAX_CNT: The number of bytes read is equal to the input count."},
    SText{VI_SUCCESS_NESTED_SHARED,
          "VI_SUCCESS_NESTED_SHARED: The session now holds the shared lock once more."},
    SText{VI_SUCCESS_NESTED_EXCLUSIVE,
          "VI_SUCCESS_NESTED_EXCLUSIVE: The session now holds the exclusive lock once more."},
    SText{VI_WARN_NULL_OBJECT, "VI_WARN_NULL_OBJECT: The specified object reference is null."},
    SText{VI_WARN_NSUP_ATTR_STATE,
          "VI_WARN_NSUP_ATTR_STATE: The attribute state is not supported by this resource."},
    SText{VI_WARN_UNKNOWN_STATUS, "VI_WARN_UNKNOWN_STATUS: The status code is not known."},
    SText{VI_ERROR_SYSTEM_ERROR, "VI_ERROR_SYSTEM_ERROR: Unknown system error."},
    SText{VI_ERROR_INV_OBJECT,
          "VI_ERROR_INV_OBJECT: The given session or object reference is invalid."},
    SText{VI_ERROR_RSRC_LOCKED,
          "VI_ERROR_RSRC_LOCKED: Specified type of lock cannot be obtained, or operation cannot "
          "be performed, because the resource is locked."},
    SText{VI_ERROR_INV_EXPR, "VI_ERROR_INV_EXPR: Invalid expression specified for search."},
    SText{VI_ERROR_RSRC_NFOUND,
          "VI_ERROR_RSRC_NFOUND: Insufficient location information or resource not present."},
    SText{VI_ERROR_INV_RSRC_NAME, "VI_ERROR_INV_RSRC_NAME: Invalid resource reference specified."},
    SText{VI_ERROR_INV_ACC_MODE, "VI_ERROR_INV_ACC_MODE: Invalid access mode."},
    SText{VI_ERROR_TMO, "VI_ERROR_TMO: Timeout expired before operation completed."},
    SText{VI_ERROR_NSUP_ATTR,
          "VI_ERROR_NSUP_ATTR: The specified attribute is not defined or not supported by the "
          "referenced resource."},
    SText{VI_ERROR_NSUP_ATTR_STATE,
          "VI_ERROR_NSUP_ATTR_STATE: The specified state of the attribute is not valid, or is "
          "not supported."},
    SText{VI_ERROR_ATTR_READONLY, "VI_ERROR_ATTR_READONLY: The specified attribute is read-only."},
    SText{VI_ERROR_INV_LOCK_TYPE,
          "VI_ERROR_INV_LOCK_TYPE: The specified type of lock is not supported."},
    SText{VI_ERROR_INV_ACCESS_KEY, "VI_ERROR_INV_ACCESS_KEY: The access key is invalid."},
    SText{VI_ERROR_ALLOC,
          "VI_ERROR_ALLOC: Insufficient system resources to perform the operation."},
    SText{VI_ERROR_IO, "VI_ERROR_IO: Could not perform operation because of I/O error."},
    SText{VI_ERROR_NSUP_OPER,
          "VI_ERROR_NSUP_OPER: The given session or object reference does not support this "
          "operation."},
    SText{VI_ERROR_USER_BUF, "VI_ERROR_USER_BUF: A specified user buffer is not valid."},
    SText{VI_ERROR_RSRC_BUSY,
          "VI_ERROR_RSRC_BUSY: The resource is valid, but cannot be accessed now."},
    SText{VI_ERROR_INV_PARAMETER,
          "VI_ERROR_INV_PARAMETER: The value of some parameter is invalid."},
    SText{VI_ERROR_SESN_NLOCKED,
          "VI_ERROR_SESN_NLOCKED: The current session did not have a lock on the resource."},
    SText{VI_ERROR_CONN_LOST,
          "VI_ERROR_CONN_LOST: The connection for the given session has been lost."},
    SText{VI_ERROR_PARAMETER1, "VI_ERROR_PARAMETER1: Parameter 1 out of range."},
    SText{VI_ERROR_PARAMETER2, "VI_ERROR_PARAMETER2: Parameter 2 out of range."},
    SText{VI_ERROR_PARAMETER3, "VI_ERROR_PARAMETER3: Parameter 3 out of range."},
    SText{VI_ERROR_PARAMETER4, "VI_ERROR_PARAMETER4: Parameter 4 out of range."},
    SText{VI_ERROR_PARAMETER5, "VI_ERROR_PARAMETER5: Parameter 5 out of range."},
    SText{VI_ERROR_PARAMETER6, "VI_ERROR_PARAMETER6: Parameter 6 out of range."},
    SText{VI_ERROR_PARAMETER7, "VI_ERROR_PARAMETER7: Parameter 7 out of range."},
    SText{VI_ERROR_PARAMETER8, "VI_ERROR_PARAMETER8: Parameter 8 out of range."},
    SText{VI_ERROR_FAIL_ID_QUERY,
          "VI_ERROR_FAIL_ID_QUERY: Instrument identification query failed."},
    SText{VI_ERROR_INV_RESPONSE, "VI_ERROR_INV_RESPONSE: Error interpreting instrument response."},
};

} // namespace

// Compares the status with the rows in turn and hands out the literal itself, not a copy.
// VI_ERROR_TMO, for example, gives "VI_ERROR_TMO: Timeout expired before operation completed."
const char *StatusText(ViStatus status) {
    // The first match wins, so a second row for the same code would have no effect. Otherwise the
    // order of the rows does not matter.
    for (const SText &entry : kTexts)
        if (entry.status == status)
            return entry.text;
    // Null, not an empty text: the caller has to test for it before it formats the result or
    // builds a string from it.
    return nullptr;
}

} // namespace simvisa
