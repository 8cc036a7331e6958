// The functions of SQLite the program calls, defined here in place of the library's own: the
// library is opened with the first call (the catalogue and the template indexes are read after
// the first window is drawn), not at start-up.
#include "SharedModule.h"

#include <sqlite3.h>

#include <cstdarg>

namespace {
// Passes database calls, from opening a connection through preparing, binding and stepping
// statements to closing, to the function of the same name in the library kSqlite names. The
// fixed-argument functions hand over their arguments and results unchanged, so SQLite's rules on
// lifetimes and result codes hold for callers. sqlite3_db_config is the exception: it has to
// unpack its variable arguments by option before it can call on. C linkage comes from the
// declarations in sqlite3.h, so signatures must stay identical to those.
constexpr const char *kSqlite = FOLVARA_LIBSQLITE3_SONAME;
} // namespace

// Parameter numbers in p2 start at 1, while column numbers start at 0. p5 says who owns the bytes:
// SQLITE_TRANSIENT makes SQLite copy them, SQLITE_STATIC requires them to outlive the binding.
int sqlite3_bind_blob64(sqlite3_stmt *p1, int p2, const void *p3, sqlite3_uint64 p4,
                        void (*p5)(void *))
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_bind_blob64)(p1, p2, p3, p4, p5);
}

int sqlite3_bind_double(sqlite3_stmt *p1, int p2, double p3)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_bind_double)(p1, p2, p3);
}

int sqlite3_bind_int64(sqlite3_stmt *p1, int p2, sqlite3_int64 p3)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_bind_int64)(p1, p2, p3);
}

int sqlite3_bind_null(sqlite3_stmt *p1, int p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_bind_null)(p1, p2);
}

int sqlite3_bind_parameter_count(sqlite3_stmt *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_bind_parameter_count)(p1);
}

// p4 is a length in bytes, not in UTF-16 units: "abc" needs 6.
int sqlite3_bind_text16(sqlite3_stmt *p1, int p2, const void *p3, int p4, void (*p5)(void *))
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_bind_text16)(p1, p2, p3, p4, p5);
}

// p6 names the encoding of p3, such as SQLITE_UTF8; p4 is again in bytes.
int sqlite3_bind_text64(sqlite3_stmt *p1, int p2, const char *p3, sqlite3_uint64 p4,
                        void (*p5)(void *), unsigned char p6)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_bind_text64)(p1, p2, p3, p4, p5, p6);
}

// Sets the parameters back to NULL; sqlite3_reset alone keeps the old bindings.
int sqlite3_clear_bindings(sqlite3_stmt *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_clear_bindings)(p1);
}

// With statements still unfinalized the connection lingers until the last of them is finalized.
int sqlite3_close_v2(sqlite3 *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_close_v2)(p1);
}

// The pointer lasts until the next step, reset or finalize, or a type conversion of the column. A
// zero-length blob gives null.
const void *sqlite3_column_blob(sqlite3_stmt *p1, int p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_column_blob)(p1, p2);
}

// Call this after the blob or text getter, since that call may convert the value and change its
// length.
int sqlite3_column_bytes(sqlite3_stmt *p1, int p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_column_bytes)(p1, p2);
}

int sqlite3_column_count(sqlite3_stmt *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_column_count)(p1);
}

double sqlite3_column_double(sqlite3_stmt *p1, int p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_column_double)(p1, p2);
}

sqlite3_int64 sqlite3_column_int64(sqlite3_stmt *p1, int p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_column_int64)(p1, p2);
}

const char *sqlite3_column_name(sqlite3_stmt *p1, int p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_column_name)(p1, p2);
}

const unsigned char *sqlite3_column_text(sqlite3_stmt *p1, int p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_column_text)(p1, p2);
}

int sqlite3_column_type(sqlite3_stmt *p1, int p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_column_type)(p1, p2);
}

// A scalar function sets p6 and leaves p7 and p8 null; an aggregate does the reverse. p9 releases
// p5, and is also called when registration fails.
int sqlite3_create_function_v2(sqlite3 *p1, const char *p2, int p3, int p4, void *p5,
                               void (*p6)(sqlite3_context *, int, sqlite3_value **),
                               void (*p7)(sqlite3_context *, int, sqlite3_value **),
                               void (*p8)(sqlite3_context *), void (*p9)(void *))
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_create_function_v2)(p1, p2, p3, p4, p5, p6,
                                                                          p7, p8, p9);
}

// p4 is the size of the database, p5 that of the whole buffer. With SQLITE_DESERIALIZE_FREEONCLOSE
// SQLite takes over p3, which must then come from sqlite3_malloc64.
int sqlite3_deserialize(sqlite3 *p1, const char *p2, unsigned char *p3, sqlite3_int64 p4,
                        sqlite3_int64 p5, unsigned int p6)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_deserialize)(p1, p2, p3, p4, p5, p6);
}

int sqlite3_errcode(sqlite3 *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_errcode)(p1);
}

// The text belongs to SQLite and may be overwritten by the next call on the connection.
const char *sqlite3_errmsg(sqlite3 *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_errmsg)(p1);
}

// A message stored in p5 must be released with sqlite3_free.
int sqlite3_exec(sqlite3 *p1, const char *p2, int (*p3)(void *, int, char **, char **), void *p4,
                 char **p5)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_exec)(p1, p2, p3, p4, p5);
}

int sqlite3_finalize(sqlite3_stmt *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_finalize)(p1);
}

void sqlite3_free(void *p1)
{
    FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_free)(p1);
}

// May return null even after a successful set, so the caller must be ready to compute the data
// again.
void *sqlite3_get_auxdata(sqlite3_context *p1, int p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_get_auxdata)(p1, p2);
}

sqlite3_int64 sqlite3_last_insert_rowid(sqlite3 *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_last_insert_rowid)(p1);
}

// A negative p3 leaves the limit as it is; the result is the previous value.
int sqlite3_limit(sqlite3 *p1, int p2, int p3)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_limit)(p1, p2, p3);
}

void *sqlite3_malloc64(sqlite3_uint64 p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_malloc64)(p1);
}

// A failed open usually still stores a handle in p2, which has to be closed.
int sqlite3_open_v2(const char *p1, sqlite3 **p2, int p3, const char *p4)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_open_v2)(p1, p2, p3, p4);
}

// p3 is in bytes, negative to read up to the terminator. Text holding just spaces or comments
// gives SQLITE_OK with a null statement.
int sqlite3_prepare_v2(sqlite3 *p1, const char *p2, int p3, sqlite3_stmt **p4, const char **p5)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_prepare_v2)(p1, p2, p3, p4, p5);
}

// Returns the error of the last step if that failed, so a nonzero result does not mean the reset
// itself failed.
int sqlite3_reset(sqlite3_stmt *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_reset)(p1);
}

void sqlite3_result_error(sqlite3_context *p1, const char *p2, int p3)
{
    FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_result_error)(p1, p2, p3);
}

void sqlite3_result_int(sqlite3_context *p1, int p2)
{
    FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_result_int)(p1, p2);
}

// The returned copy is released with sqlite3_free, unless SQLITE_SERIALIZE_NOCOPY was asked for.
unsigned char *sqlite3_serialize(sqlite3 *p1, const char *p2, sqlite3_int64 *p3, unsigned int p4)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_serialize)(p1, p2, p3, p4);
}

// SQLite may call p4 on the data before this returns, so p3 must not be used afterwards.
void sqlite3_set_auxdata(sqlite3_context *p1, int p2, void *p3, void (*p4)(void *))
{
    FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_set_auxdata)(p1, p2, p3, p4);
}

int sqlite3_step(sqlite3_stmt *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_step)(p1);
}

sqlite3_int64 sqlite3_total_changes64(sqlite3 *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_total_changes64)(p1);
}

int sqlite3_value_bytes(sqlite3_value *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_value_bytes)(p1);
}

const unsigned char *sqlite3_value_text(sqlite3_value *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_value_text)(p1);
}

int sqlite3_value_type(sqlite3_value *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_value_type)(p1);
}

// Variadic in the library: the arguments each option takes, as the library documents them, are
// read and passed on.
int sqlite3_db_config(sqlite3 *database, int option, ...)
{
    // Taking the function pointer keeps the variadic type, so the calls below pass their arguments
    // by the library's own convention.
    const auto configure = FOLVARA_REQUIRED_FUNCTION(kSqlite, sqlite3_db_config);
    va_list arguments;
    va_start(arguments, option);
    int result = SQLITE_ERROR;
    if (option == SQLITE_DBCONFIG_MAINDBNAME) {
        const char *name = va_arg(arguments, const char *);
        result = configure(database, option, name);
    } else if (option == SQLITE_DBCONFIG_LOOKASIDE) {
        // Separate statements fix the reading order; va_arg calls written inside the argument list
        // could be evaluated in any order.
        void *buffer = va_arg(arguments, void *);
        const int slotSize = va_arg(arguments, int);
        const int slotCount = va_arg(arguments, int);
        result = configure(database, option, buffer, slotSize, slotCount);
    } else {
        // Every other option: the value to set (negative to leave it) and where its state goes.
        const int value = va_arg(arguments, int);
        int *state = va_arg(arguments, int *);
        // For example, (database, SQLITE_DBCONFIG_DEFENSIVE, 1, pointer) reads value 1 and has the
        // resulting state written through the pointer.
        result = configure(database, option, value, state);
    }
    // The branches store their result instead of returning, so that va_end runs on each path.
    va_end(arguments);
    return result;
}
