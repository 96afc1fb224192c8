/*
 * Fills one process-wide table of SQLite function pointers on the first get() and returns the same
 * answer to every later call. The table is handed out only when complete, so callers need one null
 * check, not one per function.
 */
#include "platform/CSqliteLibrary.h"

#include "platform/CSharedLibrary.h"

namespace prismora
{

const SSqliteFunctions* CSqliteLibrary::get()
{
	// The language runs a static's initialiser once while other threads wait, so the loading and
	// writing threads may both arrive first. A failed load is kept as 0 too.
	static const SSqliteFunctions* const functions = [] {
		static SSqliteFunctions loaded;
		static CSharedLibrary library(getFileName(), "stored variables will not be kept");
		// The chain stops at the first missing function, which is the one reported.
		const bool found = library.find("sqlite3_bind_blob64", loaded.BindBlob64)
			&& library.find("sqlite3_bind_int64", loaded.BindInt64)
			&& library.find("sqlite3_bind_text", loaded.BindText)
			&& library.find("sqlite3_busy_handler", loaded.BusyHandler)
			&& library.find("sqlite3_clear_bindings", loaded.ClearBindings)
			&& library.find("sqlite3_close_v2", loaded.CloseV2)
			&& library.find("sqlite3_column_blob", loaded.ColumnBlob)
			&& library.find("sqlite3_column_bytes", loaded.ColumnBytes)
			&& library.find("sqlite3_errmsg", loaded.Errmsg)
			&& library.find("sqlite3_exec", loaded.Exec)
			&& library.find("sqlite3_finalize", loaded.Finalize)
			&& library.find("sqlite3_open_v2", loaded.OpenV2)
			&& library.find("sqlite3_prepare_v2", loaded.PrepareV2)
			&& library.find("sqlite3_reset", loaded.Reset)
			&& library.find("sqlite3_step", loaded.Step);
		library.reportFailure();
		return found ? &loaded : static_cast<const SSqliteFunctions*>(0);
	}();
	return functions;
}

const char* CSqliteLibrary::getFileName()
{
	return "libsqlite3.so.0";
}

} // namespace prismora
