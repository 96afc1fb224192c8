#include "platform/CUserStore.h"

#include "platform/CSqliteLibrary.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace prismora
{

const char* const CUserStore::DATABASE_FILE_NAME = "user-store.sqlite3";
const char* const CUserStore::FOLDER_VARIABLE = "PRISMORA_STORE";

namespace
{

//! The library's functions; only used once a connection is open, which needs it loaded.
const SSqliteFunctions& sqlite()
{
	return *CSqliteLibrary::get();
}

//! Whether SQLite is there to open a connection with; error says why not.
bool sqliteLoaded(std::string& error)
{
	if (CSqliteLibrary::get())
		return true;
	error = std::string("cannot load ") + CSqliteLibrary::getFileName();
	return false;
}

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
		if (sqlite().PrepareV2(database, sql, -1, &Statement, 0) != SQLITE_OK)
			Statement = 0;
	}
	~CStatement() { sqlite().Finalize(Statement); }
	CStatement(const CStatement&) = delete;
	CStatement& operator=(const CStatement&) = delete;

	sqlite3_stmt* get() const { return Statement; }
	//! Ready for the next row's parameters.
	void reset() const
	{
		sqlite().Reset(Statement);
		sqlite().ClearBindings(Statement);
	}
	bool bindText(int index, const std::string& text) const
	{
		return sqlite().BindText(Statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT)
			== SQLITE_OK;
	}
	bool bindBlob(int index, const std::string& bytes) const
	{
		// A zero-length blob is still a value, not NULL.
		return sqlite().BindBlob64(Statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) == SQLITE_OK;
	}

private:
	sqlite3_stmt* Statement;
};

const char* const UPSERT_VALUE =
	"INSERT INTO store_values (store_key, name, value) VALUES (?1, ?2, ?3) "
	"ON CONFLICT (store_key, name) DO UPDATE SET value = excluded.value";

// Pause of the writer after a failed try, so a store that cannot be opened at all is not tried in a tight
// loop (a lock the writer waited for already took WRITER_WAIT_MS).
const unsigned WRITER_PAUSE_MS = 20;
// Pause of the writer after a commit: values queued meanwhile go in one batch, and other players' writers
// find the lock free. SQLite lets whoever asks first have a free lock, so a writer that commits again at
// once can keep the others out for seconds.
const unsigned WRITER_GAP_MS = 10;

//! The busy handler of both connections: asks again every millisecond (the stock one sleeps up to 100 ms
//! between asks and so loses a lock that is free only for moments) until LIMIT_MS waits have passed.
template <unsigned LIMIT_MS>
int retryEveryMillisecond(void*, int tries)
{
	if (tries >= static_cast<int>(LIMIT_MS))
		return 0;
	usleep(1000);
	return 1;
}

//! Why the folder cannot hold the store, or "" when it can.
std::string checkFolder(const std::string& directory)
{
	if (directory.empty())
		return "no folder for the store (no home folder is known)";
	if (!makePrivateFolder(directory))
		return "the folder " + directory + " is not a private folder of this user and cannot be made one";
	return std::string();
}

} // namespace

CUserStore::CUserStore() : CUserStore(getDefaultDirectory())
{
}

CUserStore::CUserStore(const std::string& directory)
	: Directory(directory), Reader(0), NextGeneration(0), Stopping(false), WriterIdle(false)
{
}

CUserStore::~CUserStore()
{
	{
		const std::lock_guard<std::mutex> lock(Mutex);
		Stopping = true;
	}
	WorkQueued.notify_all();
	StopAsked.notify_all();
	if (Writer.joinable())
		Writer.join();
	if (Reader)
		sqlite().CloseV2(Reader);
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

std::string CUserStore::queueKey(const std::string& key, const std::string& name)
{
	std::string folded = std::to_string(key.size()) + ":" + key;
	for (const char c : name)
		folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
	return folded;
}

void CUserStore::setValue(const std::string& key, const std::string& name, const std::string& value)
{
	std::unique_lock<std::mutex> lock(Mutex);
	SQueuedValue& entry = Queue[queueKey(key, name)];
	entry.Key = key;
	entry.Name = name;
	entry.Value = value;
	entry.Generation = ++NextGeneration;
	if (!Writer.joinable())
	{
		// Made on first use: a player whose scenes store nothing never has it.
		bool started = true;
		try
		{
			Writer = std::thread(&CUserStore::writeQueue, this);
		}
		catch (const std::system_error& error)
		{
			started = false;
			WriteError = std::string("the store's writer thread cannot be started: ") + error.what();
		}
		if (!started)
			return;
	}
	// Woken only when idle: during its pauses the writer is left alone, so the frame loop and the writer
	// hand the mutex back and forth as seldom as possible.
	const bool wake = WriterIdle;
	lock.unlock();
	if (wake)
		WorkQueued.notify_one();
}

bool CUserStore::flush(unsigned waitMs)
{
	std::unique_lock<std::mutex> lock(Mutex);
	return TryFinished.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return Queue.empty(); });
}

size_t CUserStore::getWaitingCount() const
{
	const std::lock_guard<std::mutex> lock(Mutex);
	return Queue.size();
}

std::string CUserStore::getWriteError() const
{
	const std::lock_guard<std::mutex> lock(Mutex);
	return WriteError;
}

void CUserStore::writeQueue()
{
	sqlite3* database = 0;
	std::unique_lock<std::mutex> lock(Mutex);
	for (;;)
	{
		WriterIdle = true;
		WorkQueued.wait(lock, [this] { return Stopping || !Queue.empty(); });
		WriterIdle = false;
		if (Queue.empty())
			break;
		std::vector<SQueuedValue> batch;
		batch.reserve(Queue.size());
		for (std::map<std::string, SQueuedValue>::const_iterator it = Queue.begin(); it != Queue.end(); ++it)
			batch.push_back(it->second);
		lock.unlock();

		std::string error;
		if (!database)
			database = openWriter(error);
		const bool written = database && writeBatch(database, batch, error);

		lock.lock();
		if (written)
		{
			// Values queued again while the batch was written stay for the next one.
			for (const SQueuedValue& value : batch)
			{
				const std::map<std::string, SQueuedValue>::iterator it = Queue.find(queueKey(value.Key, value.Name));
				if (it != Queue.end() && it->second.Generation == value.Generation)
					Queue.erase(it);
			}
			WriteError.clear();
		}
		else
			WriteError = error;
		TryFinished.notify_all();
		if (Stopping && !written)
			break;
		if (!Stopping)
			StopAsked.wait_for(lock, std::chrono::milliseconds(written ? WRITER_GAP_MS : WRITER_PAUSE_MS),
				[this] { return Stopping; });
	}
	lock.unlock();
	if (database)
		sqlite().CloseV2(database);
}

sqlite3* CUserStore::openWriter(std::string& error) const
{
	error = checkFolder(Directory);
	if (!error.empty())
		return 0;
	if (!sqliteLoaded(error))
		return 0;
	const std::string path = getDatabasePath();
	sqlite3* database = 0;
	if (sqlite().OpenV2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, 0)
		!= SQLITE_OK)
	{
		error = std::string(database ? sqlite().Errmsg(database) : "out of memory") + " (" + path + ")";
		sqlite().CloseV2(database);
		return 0;
	}
	chmod(path.c_str(), 0600);
	sqlite().BusyHandler(database, retryEveryMillisecond<CUserStore::WRITER_WAIT_MS>, 0);
	// With a write-ahead log readers never wait for a writer, and a process killed while writing leaves
	// the last commit whole. FULL syncs every commit, so a commit also survives a power cut; the frame
	// loop never waits for it.
	// NOCASE folds ASCII letters only, which is how variable names compare.
	const char* setup =
		"PRAGMA journal_mode = WAL; "
		"PRAGMA synchronous = FULL; "
		"CREATE TABLE IF NOT EXISTS store_values ("
		"store_key TEXT NOT NULL, "
		"name TEXT NOT NULL COLLATE NOCASE, "
		"value BLOB NOT NULL, "
		"PRIMARY KEY (store_key, name))";
	if (sqlite().Exec(database, setup, 0, 0, 0) != SQLITE_OK)
	{
		error = sqlite().Errmsg(database);
		sqlite().CloseV2(database);
		return 0;
	}
	return database;
}

bool CUserStore::writeBatch(sqlite3* database, const std::vector<SQueuedValue>& batch, std::string& error)
{
	if (sqlite().Exec(database, "BEGIN IMMEDIATE", 0, 0, 0) != SQLITE_OK)
	{
		error = sqlite().Errmsg(database);
		return false;
	}
	bool good;
	{
		const CStatement statement(database, UPSERT_VALUE);
		good = statement.get() != 0;
		for (size_t i = 0; good && i < batch.size(); ++i)
		{
			good = statement.bindText(1, batch[i].Key) && statement.bindText(2, batch[i].Name)
				&& statement.bindBlob(3, batch[i].Value) && sqlite().Step(statement.get()) == SQLITE_DONE;
			statement.reset();
		}
		if (!good)
			error = sqlite().Errmsg(database);
	}
	if (good && sqlite().Exec(database, "COMMIT", 0, 0, 0) == SQLITE_OK)
		return true;
	if (good)
		error = sqlite().Errmsg(database);
	// Nothing of the batch is written; it is all tried again.
	sqlite().Exec(database, "ROLLBACK", 0, 0, 0);
	return false;
}

CUserStore::E_RESULT CUserStore::openReader() const
{
	if (Reader)
		return RESULT_DONE;
	ReadError = checkFolder(Directory);
	if (!ReadError.empty())
		return RESULT_FAILED;
	const std::string path = getDatabasePath();
	struct stat info;
	// Nothing was ever written here; the writer makes the file with its first value.
	if (lstat(path.c_str(), &info) != 0 && errno == ENOENT)
		return RESULT_MISSING;
	if (!sqliteLoaded(ReadError))
		return RESULT_FAILED;
	sqlite3* database = 0;
	if (sqlite().OpenV2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, 0) != SQLITE_OK)
	{
		ReadError = std::string(database ? sqlite().Errmsg(database) : "out of memory") + " (" + path + ")";
		sqlite().CloseV2(database);
		return RESULT_FAILED;
	}
	sqlite().BusyHandler(database, retryEveryMillisecond<CUserStore::LOAD_WAIT_MS>, 0);
	Reader = database;
	return RESULT_DONE;
}

CUserStore::E_RESULT CUserStore::getValue(
	const std::string& key, const std::string& name, std::string& value, size_t maxBytes) const
{
	{
		const std::lock_guard<std::mutex> lock(Mutex);
		const std::map<std::string, SQueuedValue>::const_iterator queued = Queue.find(queueKey(key, name));
		if (queued != Queue.end())
		{
			value.assign(queued->second.Value, 0, maxBytes);
			return RESULT_DONE;
		}
	}
	const E_RESULT opened = openReader();
	if (opened != RESULT_DONE)
		return opened;
	// substr on a blob counts bytes, so a huge value is not read whole just to be cut.
	const CStatement statement(Reader,
		"SELECT substr(value, 1, ?3) FROM store_values WHERE store_key = ?1 AND name = ?2");
	if (!statement.get())
	{
		ReadError = sqlite().Errmsg(Reader);
		// The writer has made the file but not yet the table: nothing is stored.
		return ReadError.compare(0, 13, "no such table") == 0 ? RESULT_MISSING : RESULT_FAILED;
	}
	const sqlite3_int64 limit = maxBytes > 0x7fffffff ? 0x7fffffff : static_cast<sqlite3_int64>(maxBytes);
	if (!statement.bindText(1, key) || !statement.bindText(2, name)
		|| sqlite().BindInt64(statement.get(), 3, limit) != SQLITE_OK)
	{
		ReadError = sqlite().Errmsg(Reader);
		return RESULT_FAILED;
	}
	const int step = sqlite().Step(statement.get());
	if (step == SQLITE_DONE)
		return RESULT_MISSING;
	if (step != SQLITE_ROW)
	{
		ReadError = sqlite().Errmsg(Reader);
		return RESULT_FAILED;
	}
	const void* bytes = sqlite().ColumnBlob(statement.get(), 0);
	const int size = sqlite().ColumnBytes(statement.get(), 0);
	value.assign(bytes ? static_cast<const char*>(bytes) : "", bytes && size > 0 ? static_cast<size_t>(size) : 0);
	return RESULT_DONE;
}

} // namespace prismora
