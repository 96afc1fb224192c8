#ifndef PRISMORA_C_USER_STORE_H
#define PRISMORA_C_USER_STORE_H

#include <string>

struct sqlite3;

namespace prismora
{

//! A per-user persistent store of text values, keyed by a store key and a value name.
/** One SQLite database in a private folder (mode 0700), by default $XDG_DATA_HOME/prismora, else
~/.local/share/prismora. Keys, names and values are bound as statement parameters and never become
paths or SQL text. Value names compare like variable names: ASCII letters without case. The database is
opened on first use; while it cannot be opened every operation fails quietly. */
class CUserStore
{
public:
	//! File name of the database inside the folder.
	static const char* const DATABASE_FILE_NAME;

	//! The store in the default folder.
	CUserStore();
	//! The store in a folder of the caller's choice (created with mode 0700 when missing).
	explicit CUserStore(const std::string& directory);
	~CUserStore();
	CUserStore(const CUserStore&) = delete;
	CUserStore& operator=(const CUserStore&) = delete;

	//! $XDG_DATA_HOME/prismora when that variable holds an absolute path, else $HOME/.local/share/prismora
	//! (the home from the password database when HOME is unset); "" when no home is known.
	static std::string getDefaultDirectory();

	const std::string& getDirectory() const { return Directory; }
	//! Folder and file name of the database; "" without a folder.
	std::string getDatabasePath() const;

	//! Creates or replaces the value. False when the store is unavailable or the write failed.
	bool setValue(const std::string& key, const std::string& name, const std::string& value);
	//! The first maxBytes bytes of the value (the stored value stays whole). False, with value
	//! untouched, when there is no such value or the store is unavailable.
	bool getValue(const std::string& key, const std::string& name, std::string& value, size_t maxBytes) const;

private:
	//! Opens the database once the folder is made private; true when it is open.
	bool ensureOpen() const;

	std::string Directory;
	mutable sqlite3* Database;
};

} // namespace prismora

#endif
