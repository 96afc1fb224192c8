#ifndef PRISMORA_C_SQLITE_LIBRARY_H
#define PRISMORA_C_SQLITE_LIBRARY_H

#include <sqlite3.h>

namespace prismora
{

//! What the store calls in SQLite.
struct SSqliteFunctions
{
	decltype(&sqlite3_bind_blob64) BindBlob64;
	decltype(&sqlite3_bind_int64) BindInt64;
	decltype(&sqlite3_bind_text) BindText;
	decltype(&sqlite3_busy_handler) BusyHandler;
	decltype(&sqlite3_clear_bindings) ClearBindings;
	decltype(&sqlite3_close_v2) CloseV2;
	decltype(&sqlite3_column_blob) ColumnBlob;
	decltype(&sqlite3_column_bytes) ColumnBytes;
	decltype(&sqlite3_errmsg) Errmsg;
	decltype(&sqlite3_exec) Exec;
	decltype(&sqlite3_finalize) Finalize;
	decltype(&sqlite3_open_v2) OpenV2;
	decltype(&sqlite3_prepare_v2) PrepareV2;
	decltype(&sqlite3_reset) Reset;
	decltype(&sqlite3_step) Step;
};

//! SQLite, loaded the first time a store is opened (see CSharedLibrary): a document that stores nothing
//! never maps it. Thread-safe; tried once.
class CSqliteLibrary
{
public:
	//! The functions, or 0 when the library cannot be loaded.
	static const SSqliteFunctions* get();
	//! The library's file name, for messages.
	static const char* getFileName();
};

} // namespace prismora

#endif
