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
		sqlite3_close(Database);
}

std::string CUserStore::getDefaultDirectory()
{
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

bool CUserStore::ensureOpen() const
{
	if (Database)
		return true;
	if (!makePrivateFolder(Directory))
		return false;
	const std::string path = getDatabasePath();
	sqlite3* database = 0;
	if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, 0)
		!= SQLITE_OK)
	{
		sqlite3_close(database);
		return false;
	}
	chmod(path.c_str(), 0600);
	// Two players of the same user may write at the same time.
	sqlite3_busy_timeout(database, 2000);
	// NOCASE folds ASCII letters only, which is how variable names compare.
	const char* schema =
		"CREATE TABLE IF NOT EXISTS store_values ("
		"store_key TEXT NOT NULL, "
		"name TEXT NOT NULL COLLATE NOCASE, "
		"value BLOB NOT NULL, "
		"PRIMARY KEY (store_key, name))";
	if (sqlite3_exec(database, schema, 0, 0, 0) != SQLITE_OK)
	{
		sqlite3_close(database);
		return false;
	}
	Database = database;
	return true;
}

bool CUserStore::setValue(const std::string& key, const std::string& name, const std::string& value)
{
	if (!ensureOpen())
		return false;
	const CStatement statement(Database,
		"INSERT INTO store_values (store_key, name, value) VALUES (?1, ?2, ?3) "
		"ON CONFLICT (store_key, name) DO UPDATE SET value = excluded.value");
	if (!statement.get() || !statement.bindText(1, key) || !statement.bindText(2, name) || !statement.bindBlob(3, value))
		return false;
	return sqlite3_step(statement.get()) == SQLITE_DONE;
}

bool CUserStore::getValue(const std::string& key, const std::string& name, std::string& value, size_t maxBytes) const
{
	if (!ensureOpen())
		return false;
	// substr on a blob counts bytes, so a huge value is not read whole just to be cut.
	const CStatement statement(Database,
		"SELECT substr(value, 1, ?3) FROM store_values WHERE store_key = ?1 AND name = ?2");
	const sqlite3_int64 limit = maxBytes > 0x7fffffff ? 0x7fffffff : static_cast<sqlite3_int64>(maxBytes);
	if (!statement.get() || !statement.bindText(1, key) || !statement.bindText(2, name)
		|| sqlite3_bind_int64(statement.get(), 3, limit) != SQLITE_OK)
		return false;
	if (sqlite3_step(statement.get()) != SQLITE_ROW)
		return false;
	const void* bytes = sqlite3_column_blob(statement.get(), 0);
	const int size = sqlite3_column_bytes(statement.get(), 0);
	value.assign(bytes ? static_cast<const char*>(bytes) : "", bytes && size > 0 ? static_cast<size_t>(size) : 0);
	return true;
}

} // namespace prismora
