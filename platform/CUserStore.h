#ifndef PRISMORA_C_USER_STORE_H
#define PRISMORA_C_USER_STORE_H

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace prismora
{

//! A per-user persistent store of text values, keyed by a store key and a value name.
/** One SQLite database in write-ahead-log mode in a private folder (mode 0700): the folder named by
$PRISMORA_STORE, else $XDG_DATA_HOME/prismora, else ~/.local/share/prismora. Keys, names and values are
bound as statement parameters and never become paths or SQL text. Value names compare like variable
names: ASCII letters without case.

Several players may use one store at once, and a commit that reaches the disk takes milliseconds (more
at a checkpoint), so the frame loop never writes: setValue queues the value and returns, and a writer
thread of this store writes the queue, waiting for other players' locks and trying again until it
succeeds. This is the one thread besides the sound engine's; it touches nothing but the queue and its
own connection. Loads run on the caller's thread and see queued values first. A load is answered within
the call, never later: with the write-ahead log readers never wait for writers, so only a writer that
keeps readers out (a rollback journal) makes a load wait, for up to LOAD_WAIT_MS, and fail when the lock
is held for longer. */
class CUserStore
{
public:
	//! File name of the database inside the folder.
	static const char* const DATABASE_FILE_NAME;
	//! Environment variable naming the store's folder instead of the default.
	static const char* const FOLDER_VARIABLE;
	//! Longest a load waits for another connection's lock, in milliseconds (counted in waits of one
	//! millisecond each, as SQLite's busy timeout counts its sleeps). Long enough to outlast another
	//! player's commit, even at a checkpoint on a slow disk; short enough that a store held by a stuck
	//! process stalls the game once, briefly, rather than for good.
	static const unsigned LOAD_WAIT_MS = 2000;
	//! Longest one try of the writer waits for another connection's lock; then it tries again.
	static const unsigned WRITER_WAIT_MS = 1000;

	enum E_RESULT
	{
		//! Found.
		RESULT_DONE,
		//! Nothing is stored under that name.
		RESULT_MISSING,
		//! The store could not be read; getReadError says why.
		RESULT_FAILED
	};

	//! The store in the default folder.
	CUserStore();
	//! The store in a folder of the caller's choice (created with mode 0700 when missing).
	explicit CUserStore(const std::string& directory);
	//! Gives the writer one last try at what is queued, then stops it. Values still queued are lost:
	//! flush first to wait longer and to know whether any are.
	~CUserStore();
	CUserStore(const CUserStore&) = delete;
	CUserStore& operator=(const CUserStore&) = delete;

	//! $PRISMORA_STORE when set, else $XDG_DATA_HOME/prismora when that variable holds an absolute path,
	//! else $HOME/.local/share/prismora (the home from the password database when HOME is unset); "" when
	//! no home is known.
	static std::string getDefaultDirectory();

	const std::string& getDirectory() const { return Directory; }
	//! Folder and file name of the database; "" without a folder.
	std::string getDatabasePath() const;

	//! Creates or replaces the value: queued at once, written by the writer thread.
	void setValue(const std::string& key, const std::string& name, const std::string& value);
	//! The first maxBytes bytes of the value (the stored value stays whole), a queued one first. Waits up
	//! to LOAD_WAIT_MS for a lock that keeps readers out; RESULT_FAILED when it is still held then. Anything
	//! but RESULT_DONE leaves value untouched.
	E_RESULT getValue(const std::string& key, const std::string& name, std::string& value, size_t maxBytes) const;
	//! Waits up to waitMs for the writer to write every value queued so far; true when none is left.
	bool flush(unsigned waitMs);
	//! Values queued and not written yet.
	size_t getWaitingCount() const;
	//! Why the writer's last try failed; "" when it succeeded (or has not tried).
	std::string getWriteError() const;
	//! Why the last load failed.
	const std::string& getReadError() const { return ReadError; }

private:
	struct SQueuedValue
	{
		std::string Key;
		std::string Name;
		std::string Value;
		//! Tells a value that was written from a newer one of the same name queued meanwhile.
		unsigned long long Generation;
	};

	//! The queue's key: the store key and the name with ASCII letters folded.
	static std::string queueKey(const std::string& key, const std::string& name);
	//! Opens the reading connection: RESULT_MISSING while no database file exists.
	E_RESULT openReader() const;
	//! The writer thread: writes the queue until the store is destroyed.
	void writeQueue();
	//! The writer's connection, set up for writing (write-ahead log, the table); 0 and error on failure.
	sqlite3* openWriter(std::string& error) const;
	//! Writes a batch in one transaction.
	static bool writeBatch(sqlite3* database, const std::vector<SQueuedValue>& batch, std::string& error);

	std::string Directory;
	mutable sqlite3* Reader;
	mutable std::string ReadError;

	// Shared with the writer thread, under Mutex.
	mutable std::mutex Mutex;
	//! Wakes the idle writer: values queued, or stopping.
	std::condition_variable WorkQueued;
	//! Ends the writer's pause between tries: stopping.
	std::condition_variable StopAsked;
	//! Wakes flush: the writer finished a try.
	std::condition_variable TryFinished;
	//! By queueKey; a newer value of a name replaces an older one.
	std::map<std::string, SQueuedValue> Queue;
	unsigned long long NextGeneration;
	std::string WriteError;
	bool Stopping;
	//! Whether the writer waits for values (and so wants waking).
	bool WriterIdle;
	std::thread Writer;
};

} // namespace prismora

#endif
