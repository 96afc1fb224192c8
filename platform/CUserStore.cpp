#include "platform/CUserStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prismora
{

const char* const CUserStore::DATABASE_FILE_NAME = "user-store.sqlite3";
const char* const CUserStore::FOLDER_VARIABLE = "PRISMORA_STORE";

namespace
{

//! Creates each missing folder of path with mode 0700 (as the XDG base directory rules ask).
bool makeFolders(const std::string& path)
{
	for (size_t i = 1; i <= path.size(); ++i)
	{
		if (i < path.size() && path[i] != '/')
			continue;
		const std::string part = path.substr(0, i);
		if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
			return false;
	}
	return true;
}

//! The folder exists as a real folder of this user (not a link to someone else's) with mode 0700.
bool makePrivateFolder(const std::string& path)
{
	if (path.empty() || !makeFolders(path))
		return false;
	struct stat info;
	if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
		return false;
	if ((info.st_mode & 07777) != 0700 && chmod(path.c_str(), 0700) != 0)
		return false;
	return true;
}

//! A prepared statement that finalizes itself.
class CStatement
{
public:
	CStatement(sqlite3* database, const char* sql) : Statement(0)
	{
		if (sqlite3_prepare_v2(database, sql, -1, &Statement, 0) != SQLITE_OK)
			Statement = 0;
	}
	~CStatement() { sqlite3_finalize(Statement); }
	CStatement(const CStatement&) = delete;
	CStatement& operator=(const CStatement&) = delete;

	sqlite3_stmt* get() const { return Statement; }
	//! Ready for the next row's parameters.
	void reset() const
	{
		sqlite3_reset(Statement);
		sqlite3_clear_bindings(Statement);
	}
	bool bindText(int index, const std::string& text) const
	{
		return sqlite3_bind_text(Statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT)
			== SQLITE_OK;
	}
	bool bindBlob(int index, const std::string& bytes) const
	{
		// A zero-length blob is still a value, not NULL.
		return sqlite3_bind_blob64(Statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) == SQLITE_OK;
	}

private:
	sqlite3_stmt* Statement;
};

const char* const UPSERT_VALUE =
	"INSERT INTO store_values (store_key, name, value) VALUES (?1, ?2, ?3) "
	"ON CONFLICT (store_key, name) DO UPDATE SET value = excluded.value";

} // namespace

CUserStore::CUserStore() : Directory(getDefaultDirectory()), Database(0)
{
}

CUserStore::CUserStore(const std::string& directory) : Directory(directory), Database(0)
{
}

CUserStore::~CUserStore()
{
	if (Database)
		sqlite3_close_v2(Database);
}

std::string CUserStore::getDefaultDirectory()
{
	const char* chosen = getenv(FOLDER_VARIABLE);
	if (chosen && chosen[0])
		return chosen;
	const char* dataHome = getenv("XDG_DATA_HOME");
	if (dataHome && dataHome[0] == '/')
		return std::string(dataHome) + "/prismora";
	const char* home = getenv("HOME");
	if (!home || home[0] != '/')
	{
		const struct passwd* user = getpwuid(geteuid());
		home = user ? user->pw_dir : 0;
	}
	if (!home || home[0] != '/')
		return std::string();
	return std::string(home) + "/.local/share/prismora";
}

std::string CUserStore::getDatabasePath() const
{
	if (Directory.empty())
		return std::string();
	return Directory + "/" + DATABASE_FILE_NAME;
}

std::string CUserStore::waitingKey(const std::string& key, const std::string& name)
{
	std::string folded = std::to_string(key.size()) + ":" + key;
	for (const char c : name)
		folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
	return folded;
}

bool CUserStore::ensureOpen(unsigned waitMs) const
{
	if (Database)
		return true;
	if (Directory.empty())
	{
		LastError = "no folder for the store (no home folder is known)";
		return false;
	}
	if (!makePrivateFolder(Directory))
	{
		LastError = "the folder " + Directory + " is not a private folder of this user and cannot be made one";
		return false;
	}
	const std::string path = getDatabasePath();
	sqlite3* database = 0;
	if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, 0)
		!= SQLITE_OK)
	{
		LastError = database ? sqlite3_errmsg(database) : "out of memory";
		LastError += " (" + path + ")";
		sqlite3_close_v2(database);
		return false;
	}
	chmod(path.c_str(), 0600);
	// Another player of the same user may be writing; the wait stays short so no frame stalls.
	sqlite3_busy_timeout(database, static_cast<int>(waitMs));
	// With a write-ahead log readers never wait for a writer, and a process killed while writing leaves
	// the last commit whole. NORMAL syncs at checkpoints only: a crash of the process loses nothing
	// committed, only a power cut may lose the last commits, never the database.
	// NOCASE folds ASCII letters only, which is how variable names compare.
	const char* setup =
		"PRAGMA journal_mode = WAL; "
		"PRAGMA synchronous = NORMAL; "
		"CREATE TABLE IF NOT EXISTS store_values ("
		"store_key TEXT NOT NULL, "
		"name TEXT NOT NULL COLLATE NOCASE, "
		"value BLOB NOT NULL, "
		"PRIMARY KEY (store_key, name))";
	if (sqlite3_exec(database, setup, 0, 0, 0) != SQLITE_OK)
	{
		LastError = sqlite3_errmsg(database);
		sqlite3_close_v2(database);
		return false;
	}
	sqlite3_busy_timeout(database, static_cast<int>(CALL_WAIT_MS));
	Database = database;
	return true;
}

bool CUserStore::writeWaiting()
{
	if (sqlite3_exec(Database, "BEGIN IMMEDIATE", 0, 0, 0) != SQLITE_OK)
	{
		LastError = sqlite3_errmsg(Database);
		return false;
	}
	bool good;
	{
		const CStatement statement(Database, UPSERT_VALUE);
		good = statement.get() != 0;
		for (std::map<std::string, SWaitingValue>::const_iterator it = Waiting.begin(); good && it != Waiting.end();
			 ++it)
		{
			good = statement.bindText(1, it->second.Key) && statement.bindText(2, it->second.Name)
				&& statement.bindBlob(3, it->second.Value) && sqlite3_step(statement.get()) == SQLITE_DONE;
			statement.reset();
		}
		if (!good)
			LastError = sqlite3_errmsg(Database);
	}
	if (good && sqlite3_exec(Database, "COMMIT", 0, 0, 0) == SQLITE_OK)
	{
		Waiting.clear();
		return true;
	}
	if (good)
		LastError = sqlite3_errmsg(Database);
	// Nothing of the batch is written; it all waits for the next flush.
	sqlite3_exec(Database, "ROLLBACK", 0, 0, 0);
	return false;
}

bool CUserStore::flush(unsigned waitMs)
{
	if (Waiting.empty())
		return true;
	if (!ensureOpen(waitMs))
		return false;
	sqlite3_busy_timeout(Database, static_cast<int>(waitMs));
	const bool written = writeWaiting();
	sqlite3_busy_timeout(Database, static_cast<int>(CALL_WAIT_MS));
	return written;
}

CUserStore::E_RESULT CUserStore::setValue(const std::string& key, const std::string& name, const std::string& value)
{
	// Through the waiting values, so a value that cannot be written now is kept and loads see it.
	SWaitingValue& entry = Waiting[waitingKey(key, name)];
	entry.Key = key;
	entry.Name = name;
	entry.Value = value;
	return flush() ? RESULT_DONE : RESULT_WAITING;
}

CUserStore::E_RESULT CUserStore::getValue(
	const std::string& key, const std::string& name, std::string& value, size_t maxBytes) const
{
	const std::map<std::string, SWaitingValue>::const_iterator waiting = Waiting.find(waitingKey(key, name));
	if (waiting != Waiting.end())
	{
		value.assign(waiting->second.Value, 0, maxBytes);
		return RESULT_DONE;
	}
	if (!ensureOpen(CALL_WAIT_MS))
		return RESULT_FAILED;
	// substr on a blob counts bytes, so a huge value is not read whole just to be cut.
	const CStatement statement(Database,
		"SELECT substr(value, 1, ?3) FROM store_values WHERE store_key = ?1 AND name = ?2");
	const sqlite3_int64 limit = maxBytes > 0x7fffffff ? 0x7fffffff : static_cast<sqlite3_int64>(maxBytes);
	if (!statement.get() || !statement.bindText(1, key) || !statement.bindText(2, name)
		|| sqlite3_bind_int64(statement.get(), 3, limit) != SQLITE_OK)
	{
		LastError = sqlite3_errmsg(Database);
		return RESULT_FAILED;
	}
	const int step = sqlite3_step(statement.get());
	if (step == SQLITE_DONE)
		return RESULT_MISSING;
	if (step != SQLITE_ROW)
	{
		LastError = sqlite3_errmsg(Database);
		return RESULT_FAILED;
	}
	const void* bytes = sqlite3_column_blob(statement.get(), 0);
	const int size = sqlite3_column_bytes(statement.get(), 0);
	value.assign(bytes ? static_cast<const char*>(bytes) : "", bytes && size > 0 ? static_cast<size_t>(size) : 0);
	return RESULT_DONE;
}

} // namespace prismora
