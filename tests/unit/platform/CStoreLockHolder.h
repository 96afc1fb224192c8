#ifndef PRISMORA_TEST_C_STORE_LOCK_HOLDER_H
#define PRISMORA_TEST_C_STORE_LOCK_HOLDER_H

#include "platform/CUserStore.h"

#include <sqlite3.h>

#include <chrono>
#include <string>

namespace prismora
{
namespace test
{

//! A second connection to a store's database holding its write lock, as another player in the middle
//! of a long write does.
class CStoreLockHolder
{
public:
	//! keepReadersOut first turns the database back to a rollback journal, whose exclusive lock also
	//! stops readers (as a writer that does not use the write-ahead log leaves it).
	CStoreLockHolder(const std::string& databasePath, bool keepReadersOut) : Database(0), Locked(false)
	{
		if (sqlite3_open_v2(databasePath.c_str(), &Database, SQLITE_OPEN_READWRITE, 0) != SQLITE_OK)
			return;
		if (keepReadersOut && sqlite3_exec(Database, "PRAGMA journal_mode = DELETE", 0, 0, 0) != SQLITE_OK)
			return;
		Locked = sqlite3_exec(Database, "BEGIN EXCLUSIVE", 0, 0, 0) == SQLITE_OK;
	}
	~CStoreLockHolder()
	{
		release();
		sqlite3_close_v2(Database);
	}
	CStoreLockHolder(const CStoreLockHolder&) = delete;
	CStoreLockHolder& operator=(const CStoreLockHolder&) = delete;

	bool isLocked() const { return Locked; }
	void release()
	{
		if (Locked)
			sqlite3_exec(Database, "COMMIT", 0, 0, 0);
		Locked = false;
	}
	//! The committed value of a name as this connection sees it; "(none)" when there is none.
	std::string read(const std::string& key, const std::string& name) const
	{
		std::string value = "(none)";
		sqlite3_stmt* statement = 0;
		if (sqlite3_prepare_v2(Database, "SELECT value FROM store_values WHERE store_key = ?1 AND name = ?2", -1,
				&statement, 0)
			== SQLITE_OK)
		{
			sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
			sqlite3_bind_text(statement, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
			if (sqlite3_step(statement) == SQLITE_ROW)
			{
				const void* bytes = sqlite3_column_blob(statement, 0);
				value.assign(bytes ? static_cast<const char*>(bytes) : "",
					bytes ? static_cast<size_t>(sqlite3_column_bytes(statement, 0)) : 0);
			}
		}
		sqlite3_finalize(statement);
		return value;
	}

	//! Waits (up to 20 s) until the store's writer has given up one try, as it does when the lock stays
	//! held for longer than it waits; true when it did.
	static bool waitForFailedTry(CUserStore& store)
	{
		const std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (store.getWriteError().empty() && std::chrono::steady_clock::now() < end)
			store.flush(20);
		return !store.getWriteError().empty();
	}

private:
	sqlite3* Database;
	bool Locked;
};

} // namespace test
} // namespace prismora

#endif
