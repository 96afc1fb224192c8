// Drives the store of saved variables from real processes, for the end-to-end tests.
//   prismora-store-hammer write FOLDER ID COUNT US as a scene would, once a frame (a frame every US
//                                                  microseconds): stores pID-J = J, loads counterID, adds 1
//                                                  and stores it; then ends as the player does. Prints the
//                                                  longest frame and how often the stores waited, and
//                                                  "200 frames ran while the stores waited" once they did.
//   prismora-store-hammer verify FOLDER IDS COUNT  every value IDS writers of COUNT frames left, and the
//                                                  database's integrity
//   prismora-store-hammer loop FOLDER              stores tick = 1, 2, ... and a 5000-byte value for ever,
//                                                  printing "committed N" once N is written
//   prismora-store-hammer check FOLDER NAME        prints the integrity check's answer and NAME's value
//   prismora-store-hammer set FOLDER NAME VALUE    stores one value
//   prismora-store-hammer hold FOLDER MS [TEXT FILE...]  holds the database's write lock for MS
//                                                  milliseconds, printing "held" once it has it; with TEXT,
//                                                  until one of the files contains TEXT (MS at most), and
//                                                  fails when none did
//   prismora-store-hammer hold-readers FOLDER FILE TEXT  holds a lock that keeps readers out too (the
//                                                  database turned to a rollback journal), printing "held"
//                                                  once it has it, until FILE contains TEXT (60 s at most);
//                                                  then prints "released"
#include "actions/CPMVariablePersistence.h"
#include "actions/CVexelVariable.h"
#include "platform/CUserStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

//! Counts the lines the persistence reports; prints the ones that are not about waiting stores.
class CCountingLogger : public ILogger
{
public:
	CCountingLogger() : Lines(0), Waits(0), Waiting(false) {}
	ELOG_LEVEL getLogLevel() const override { return ELL_INFORMATION; }
	void setLogLevel(ELOG_LEVEL) override {}
	void log(const c8* text, ELOG_LEVEL) override { count(text); }
	void log(const c8* text, const c8*, ELOG_LEVEL) override { count(text); }
	void log(const c8* text, const wchar_t*, ELOG_LEVEL) override { count(text); }
	void log(const wchar_t*, const wchar_t*, ELOG_LEVEL) override { count("(wide)"); }
	void log(const wchar_t*, ELOG_LEVEL) override { count("(wide)"); }

	u32 Lines;
	u32 Waits;
	//! Between a report that the stores wait and the one that they are written.
	bool Waiting;

private:
	void count(const std::string& text)
	{
		++Lines;
		if (text.find("wait to be written") != std::string::npos)
		{
			++Waits;
			Waiting = true;
		}
		else if (text.find("that waited are written") != std::string::npos)
			Waiting = false;
		else
			fprintf(stderr, "%s\n", text.c_str());
	}
};

//! Milliseconds since the first call.
double now()
{
	static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string itemName(int id, int j)
{
	return "p" + std::to_string(id) + "-" + std::to_string(j);
}

int write(const std::string& folder, int id, int count, int frameMicroseconds)
{
	CUserStore store(folder);
	CPMVariablePersistence persistence(store);
	CCountingLogger* logger = new CCountingLogger();
	persistence.setLogger(logger);
	CVexelVariable* counter = new CVexelVariable(("counter" + std::to_string(id)).c_str());
	CVexelVariable* item = new CVexelVariable("");
	double worst = 0;
	u32 refused = 0;
	// A store that blocked its frame while another process holds the lock would let about one frame a try
	// (a second) through; a store that never blocks runs them at the frames' pace.
	const u32 framesToShow = 200;
	u32 framesWhileWaiting = 0;
	for (int j = 0; j < count; ++j)
	{
		const double start = now();
		item->setName(itemName(id, j).c_str());
		item->setValueAsInt(j);
		refused += !persistence.storeVariable(item);
		// The pattern of a score: load, change, store.
		persistence.loadVariable(counter);
		counter->setValueAsInt(counter->getValueAsInt() + 1);
		refused += !persistence.storeVariable(counter);
		persistence.update();
		if (logger->Waiting && ++framesWhileWaiting == framesToShow)
		{
			printf("%u frames ran while the stores waited\n", framesToShow);
			fflush(stdout);
		}
		const double took = now() - start;
		if (took > worst)
			worst = took;
		if (frameMicroseconds > 0)
			usleep(static_cast<useconds_t>(frameMicroseconds));
	}
	const bool finished = persistence.finish(10000);
	printf("writer %d: %d frames, longest frame %.1f ms, stores waited %u times, %u stores refused, %s\n", id,
		count, worst, logger->Waits, refused, finished ? "all written" : "some lost");
	counter->drop();
	item->drop();
	persistence.setLogger(0);
	logger->drop();
	return finished && refused == 0 ? 0 : 1;
}

//! "ok" when the database passes its integrity check, else the first problem.
std::string checkIntegrity(const std::string& path)
{
	sqlite3* database = 0;
	std::string answer = "cannot open " + path;
	if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE, 0) == SQLITE_OK)
	{
		sqlite3_stmt* statement = 0;
		if (sqlite3_prepare_v2(database, "PRAGMA integrity_check", -1, &statement, 0) != SQLITE_OK)
			answer = sqlite3_errmsg(database);
		else if (sqlite3_step(statement) == SQLITE_ROW)
			answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
		else
			answer = sqlite3_errmsg(database);
		sqlite3_finalize(statement);
	}
	sqlite3_close_v2(database);
	return answer;
}

//! The stored value of name, or "(none)" / "(unreadable: why)".
std::string readValue(CUserStore& store, const std::string& name)
{
	std::string value;
	const CUserStore::E_RESULT result = store.getValue(CPMVariablePersistence::STORE_KEY, name, value, 1u << 20);
	if (result == CUserStore::RESULT_MISSING)
		return "(none)";
	if (result != CUserStore::RESULT_DONE)
		return "(unreadable: " + store.getReadError() + ")";
	return value;
}

int verify(const std::string& folder, int ids, int count)
{
	CUserStore store(folder);
	const std::string integrity = checkIntegrity(store.getDatabasePath());
	u32 wrong = 0;
	for (int id = 0; id < ids; ++id)
	{
		for (int j = 0; j < count; ++j)
		{
			const std::string value = readValue(store, itemName(id, j));
			if (value != std::to_string(j) && ++wrong <= 10)
				fprintf(stderr, "%s is %s, not %d\n", itemName(id, j).c_str(), value.c_str(), j);
		}
		const std::string counter = readValue(store, "counter" + std::to_string(id));
		if (counter != std::to_string(count) && ++wrong <= 10)
			fprintf(stderr, "counter%d is %s, not %d\n", id, counter.c_str(), count);
	}
	printf("integrity %s, %u of %d values wrong or missing\n", integrity.c_str(), wrong, ids * (count + 1));
	return integrity == "ok" && wrong == 0 ? 0 : 1;
}

int loop(const std::string& folder)
{
	CUserStore store(folder);
	CPMVariablePersistence persistence(store);
	CVexelVariable* tick = new CVexelVariable("tick");
	CVexelVariable* big = new CVexelVariable("big");
	for (s32 i = 1;; ++i)
	{
		tick->setValueAsInt(i);
		big->setValueAsString((std::to_string(i) + std::string(5000, 'x')).c_str());
		persistence.storeVariable(big);
		persistence.storeVariable(tick);
		persistence.update();
		if (store.flush(10000))
		{
			printf("committed %d\n", i);
			fflush(stdout);
		}
	}
}

int check(const std::string& folder, const std::string& name)
{
	CUserStore store(folder);
	const std::string integrity = checkIntegrity(store.getDatabasePath());
	printf("integrity %s\n%s\n", integrity.c_str(), readValue(store, name).c_str());
	return integrity == "ok" ? 0 : 1;
}

int set(const std::string& folder, const std::string& name, const std::string& value)
{
	CUserStore store(folder);
	store.setValue(CPMVariablePersistence::STORE_KEY, name, value);
	if (store.flush(10000))
		return 0;
	fprintf(stderr, "could not store %s: %s\n", name.c_str(), store.getWriteError().c_str());
	return 1;
}

//! Whether the file's text contains text.
bool fileContains(const std::string& path, const std::string& text)
{
	FILE* file = fopen(path.c_str(), "rb");
	if (!file)
		return false;
	std::string content;
	char buffer[4096];
	for (size_t n; (n = fread(buffer, 1, sizeof(buffer), file)) > 0;)
		content.append(buffer, n);
	fclose(file);
	return content.find(text) != std::string::npos;
}

//! Waits until one of the files contains text, for up to ms milliseconds; true when one did.
bool waitForText(const std::vector<std::string>& paths, const std::string& text, int ms)
{
	const double end = now() + ms;
	for (;;)
	{
		for (const std::string& path : paths)
			if (fileContains(path, text))
				return true;
		if (now() >= end)
			return false;
		usleep(5000);
	}
}

//! Holds the write lock for ms milliseconds; with text, only until one of the files contains it.
int hold(const std::string& folder, int ms, const std::string& text, const std::vector<std::string>& paths)
{
	CUserStore store(folder);
	// The database and its table exist before the lock is taken.
	std::string ignored;
	if (store.getValue(CPMVariablePersistence::STORE_KEY, "", ignored, 1) == CUserStore::RESULT_FAILED)
	{
		fprintf(stderr, "cannot open the store: %s\n", store.getReadError().c_str());
		return 1;
	}
	sqlite3* database = 0;
	if (sqlite3_open_v2(store.getDatabasePath().c_str(), &database, SQLITE_OPEN_READWRITE, 0) != SQLITE_OK
		|| sqlite3_busy_timeout(database, 10000) != SQLITE_OK
		|| sqlite3_exec(database, "BEGIN EXCLUSIVE", 0, 0, 0) != SQLITE_OK)
	{
		fprintf(stderr, "cannot take the lock: %s\n", sqlite3_errmsg(database));
		return 1;
	}
	printf("held\n");
	fflush(stdout);
	bool seen = true;
	if (text.empty())
		usleep(static_cast<useconds_t>(ms) * 1000);
	else
		seen = waitForText(paths, text, ms);
	sqlite3_exec(database, "COMMIT", 0, 0, 0);
	sqlite3_close_v2(database);
	if (!seen)
		printf("released without seeing the text\n");
	return seen ? 0 : 1;
}

int holdReaders(const std::string& folder, const std::string& path, const std::string& text)
{
	CUserStore store(folder);
	sqlite3* database = 0;
	// The database exists already (the test stored into it): a rollback journal's exclusive lock, unlike
	// the write-ahead log's, stops readers.
	if (sqlite3_open_v2(store.getDatabasePath().c_str(), &database, SQLITE_OPEN_READWRITE, 0) != SQLITE_OK
		|| sqlite3_busy_timeout(database, 10000) != SQLITE_OK
		|| sqlite3_exec(database, "PRAGMA journal_mode = DELETE", 0, 0, 0) != SQLITE_OK
		|| sqlite3_exec(database, "BEGIN EXCLUSIVE", 0, 0, 0) != SQLITE_OK)
	{
		fprintf(stderr, "cannot take the lock: %s\n", sqlite3_errmsg(database));
		sqlite3_close_v2(database);
		return 1;
	}
	printf("held\n");
	fflush(stdout);
	const bool seen = waitForText({ path }, text, 60000);
	sqlite3_exec(database, "COMMIT", 0, 0, 0);
	sqlite3_close_v2(database);
	printf(seen ? "released\n" : "released without seeing the text\n");
	return seen ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
	const std::string mode = argc > 1 ? argv[1] : "";
	if (mode == "write" && argc == 6)
		return write(argv[2], atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
	if (mode == "verify" && argc == 5)
		return verify(argv[2], atoi(argv[3]), atoi(argv[4]));
	if (mode == "loop" && argc == 3)
		return loop(argv[2]);
	if (mode == "check" && argc == 4)
		return check(argv[2], argv[3]);
	if (mode == "set" && argc == 5)
		return set(argv[2], argv[3], argv[4]);
	if (mode == "hold" && (argc == 4 || argc >= 6))
		return hold(argv[2], atoi(argv[3]), argc >= 6 ? argv[4] : "",
			std::vector<std::string>(argv + (argc >= 6 ? 5 : argc), argv + argc));
	if (mode == "hold-readers" && argc == 5)
		return holdReaders(argv[2], argv[3], argv[4]);
	fprintf(stderr, "usage: prismora-store-hammer write|verify|loop|check|set|hold|hold-readers FOLDER ... (see the "
					"source)\n");
	return 2;
}
