#ifndef PRISMORA_C_USER_STORE_H
#define PRISMORA_C_USER_STORE_H

#include <map>
#include <string>

struct sqlite3;

namespace prismora
{

//! A per-user persistent store of text values, keyed by a store key and a value name.
/** One SQLite database in write-ahead-log mode in a private folder (mode 0700): the folder named by
$PRISMORA_STORE, else $XDG_DATA_HOME/prismora, else ~/.local/share/prismora. Keys, names and values are
bound as statement parameters and never become paths or SQL text. Value names compare like variable
names: ASCII letters without case.

Several players may use one store at once. No call but a flush given a longer wait waits more than
CALL_WAIT_MS for another connection's lock, so the frame loop never stalls: a value that cannot be
written at once is kept in memory, loads see it, and a later flush writes it. The database is opened on
first use, and again on a later call when that failed. */
class CUserStore
{
public:
	//! File name of the database inside the folder.
	static const char* const DATABASE_FILE_NAME;
	//! Environment variable naming the store's folder instead of the default.
	static const char* const FOLDER_VARIABLE;
	//! Longest a call waits for another connection's lock, in milliseconds: well within a frame.
	static const unsigned CALL_WAIT_MS = 4;

	enum E_RESULT
	{
		//! Written, or found.
		RESULT_DONE,
		//! getValue: nothing is stored under that name.
		RESULT_MISSING,
		//! setValue: not written yet (another writer holds the database, or the write failed); the value is
		//! kept, loads see it, and a later flush writes it.
		RESULT_WAITING,
		//! getValue: the store could not be read; getLastError says why.
		RESULT_FAILED
	};

	//! The store in the default folder.
	CUserStore();
	//! The store in a folder of the caller's choice (created with mode 0700 when missing).
	explicit CUserStore(const std::string& directory);
	//! Closes the database. Values still waiting are lost: flush them first and report what is left.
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

	//! Creates or replaces the value: RESULT_DONE when written, else RESULT_WAITING.
	E_RESULT setValue(const std::string& key, const std::string& name, const std::string& value);
	//! The first maxBytes bytes of the value (the stored value stays whole), a waiting one first:
	//! RESULT_DONE. RESULT_MISSING or RESULT_FAILED leave value untouched.
	E_RESULT getValue(const std::string& key, const std::string& name, std::string& value, size_t maxBytes) const;
	//! Writes every waiting value in one transaction, waiting at most waitMs for another writer's lock.
	//! True when nothing is left waiting.
	bool flush(unsigned waitMs = CALL_WAIT_MS);
	//! Values kept for a later flush.
	size_t getWaitingCount() const { return Waiting.size(); }
	//! Why the last call that did not succeed failed, in words.
	const std::string& getLastError() const { return LastError; }

private:
	struct SWaitingValue
	{
		std::string Key;
		std::string Name;
		std::string Value;
	};

	//! Opens the database once the folder is made private, waiting at most waitMs for another connection
	//! during the setup; true when it is open.
	bool ensureOpen(unsigned waitMs) const;
	//! Writes Waiting in one transaction; the caller has opened the database.
	bool writeWaiting();
	//! The waiting map's key: the store key and the name with ASCII letters folded.
	static std::string waitingKey(const std::string& key, const std::string& name);

	std::string Directory;
	mutable sqlite3* Database;
	mutable std::string LastError;
	//! By waitingKey; the newest value of a name replaces an older one.
	std::map<std::string, SWaitingValue> Waiting;
};

} // namespace prismora

#endif
