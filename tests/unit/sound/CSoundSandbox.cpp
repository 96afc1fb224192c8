/*
 * Runs a test body in copies of the test executable and collects the results through files and
 * exit codes. The constructor makes a temporary folder with one subfolder and one OpenAL
 * configuration per row; run() then starts the executable once per row, filtered to the current
 * test. The copy executes the same test, reaches the same constructor, recognises itself by three
 * environment variables, and run() there leads to runChild(), which never returns. The parent
 * waits, checks exit status, marker file and captured stdout, and can then read the wave files.
 * The destructor deletes the folder after a passing test, so outputs must be read while the
 * sandbox lives.
 */
#include "CSoundSandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace prismora
{
namespace soundtest
{

namespace
{

// These three names share the PRISMORA_SOUND_ prefix that childEnvironment() filters out, so an
// inherited value cannot appear beside the new one. A new variable should keep the prefix.
const char* const FolderVariable = "PRISMORA_SOUND_SANDBOX";
const char* const RowVariable = "PRISMORA_SOUND_SANDBOX_ROW";
const char* const TestVariable = "PRISMORA_SOUND_SANDBOX_TEST";
//! A row that has not ended by then has hung.
const double ChildTimeoutSeconds = 30.0;

// Gives Suite.Name, the form --gtest_filter expects. Outside a running test it is empty, and run()
// then refuses to start anything.
std::string currentTestName()
{
	const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
	return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

// A file that cannot be opened reads as empty text.
std::string readText(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

bool startsWith(const char* s, const char* prefix)
{
	return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

//! The child inherits the environment minus what would change its backend or make it write gtest reports.
std::vector<std::string> childEnvironment(const std::string& folder, std::size_t row, const std::string& test,
	const std::string& config)
{
	std::vector<std::string> env;
	// An inherited ALSOFT_DRIVERS would override the drivers line of the row's configuration, and
	// gtest's sharding variables could make the child skip the one test it was started for.
	for (char** var = environ; *var; ++var)
		if (!startsWith(*var, "ALSOFT_") && !startsWith(*var, "GTEST_") && !startsWith(*var, "PRISMORA_SOUND_")
			&& !startsWith(*var, "TEST_PREMATURE_EXIT_FILE=") && !startsWith(*var, "XML_OUTPUT_FILE="))
			env.push_back(*var);
	env.push_back("ALSOFT_CONF=" + config);
	env.push_back(std::string(FolderVariable) + "=" + folder);
	env.push_back(std::string(RowVariable) + "=" + std::to_string(row));
	env.push_back(std::string(TestVariable) + "=" + test);
	return env;
}

} // namespace

CSoundSandbox::CSoundSandbox(ESoundOutput output, std::size_t rows)
	: CSoundSandbox(std::vector<ESoundOutput>(rows, output))
{
}

// ChildRow stays -1 in the test process; a value of 0 or more marks a child and names its row.
CSoundSandbox::CSoundSandbox(const std::vector<ESoundOutput>& rowOutputs)
	: Outputs(rowOutputs), TestName(currentTestName()), ChildRow(-1)
{
	const char* folder = std::getenv(FolderVariable);
	const char* row = std::getenv(RowVariable);
	const char* test = std::getenv(TestVariable);
	// Comparing the test name lets only the sandbox of the test being rerun take the child role.
	// The child returns early because the parent has already made the folder and the
	// configurations.
	if (folder && row && test && TestName == test)
	{
		Folder = folder;
		ChildRow = std::strtol(row, nullptr, 10);
		return;
	}

	const char* tmp = std::getenv("TMPDIR");
	std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/prismora-sound-XXXXXX";
	// On failure Folder stays empty, which run() and the destructor both take as nothing to do.
	if (!mkdtemp(&pattern[0]))
	{
		ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
		return;
	}
	Folder = pattern;
	for (std::size_t r = 0; r < Outputs.size(); ++r)
	{
		// The row's folder has to exist before its configuration, log and captured output can be
		// opened in it.
		std::filesystem::create_directory(rowPath(r, ""));
		writeConfig(r);
	}
}

CSoundSandbox::~CSoundSandbox()
{
	// A child that leaves the test before run(), for example through a failed assertion, does get
	// here and must leave the folder to the parent.
	if (isChild() || Folder.empty())
		return;
	// Kept for a look when something failed.
	if (testing::Test::HasFailure())
		std::fprintf(stderr, "sound sandbox kept in %s\n", Folder.c_str());
	else
	{
		std::error_code ignored;
		std::filesystem::remove_all(Folder, ignored);
	}
}

std::string CSoundSandbox::path(const std::string& name) const
{
	return Folder + "/" + name;
}

void CSoundSandbox::prepare(const std::function<void()>& fn) const
{
	if (!isChild())
		fn();
}

std::string CSoundSandbox::rowPath(std::size_t row, const std::string& name) const
{
	return Folder + "/row" + std::to_string(row) + "/" + name;
}

void CSoundSandbox::writeConfig(std::size_t row) const
{
	std::ofstream conf(rowPath(row, "alsoft.conf"));
	conf << "[general]\n";
	// Each drivers list names one backend without a trailing comma, so OpenAL Soft does not fall
	// back to another one. That is what makes the two failing outputs open no device.
	const ESoundOutput output = Outputs[row];
	switch (output)
	{
	case ESoundOutput::MonoFile:
	case ESoundOutput::StereoFile:
		conf << "drivers=wave\nfrequency=44100\nsample-type=int16\n"
			<< "channels=" << (output == ESoundOutput::MonoFile ? "mono" : "stereo") << "\n"
			<< "[wave]\nfile=" << rowPath(row, "out.wav") << "\n";
		break;
	case ESoundOutput::Null:
		conf << "drivers=null\n";
		break;
	case ESoundOutput::UnknownDriver:
		conf << "drivers=no-such-driver\n";
		break;
	case ESoundOutput::UnwritableFile:
		conf << "drivers=wave\n[wave]\nfile=" << rowPath(row, "missing-folder/out.wav") << "\n";
		break;
	}
}

bool CSoundSandbox::run(const std::function<void(std::size_t row)>& body) const
{
	// runChild() does not return, so everything below executes in the test process only.
	if (isChild())
		runChild(body);
	// Nothing to run when the inputs could not be made.
	if (Folder.empty() || TestName.empty() || testing::Test::HasFatalFailure())
		return false;

	char self[4096];
	// readlink() adds no terminator; the byte held back here is filled in below.
	const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	if (length <= 0)
	{
		ADD_FAILURE() << "cannot find the test executable";
		return false;
	}
	self[length] = 0;
	const std::string filter = "--gtest_filter=" + TestName;

	const std::size_t rows = Outputs.size();
	// An entry of -1 marks a row whose process did not start.
	std::vector<pid_t> children(rows, -1);
	for (std::size_t row = 0; row < rows; ++row)
	{
		std::vector<std::string> env = childEnvironment(Folder, row, TestName, rowPath(row, "alsoft.conf"));
		// envp points into the strings of env, so env must stay alive and unchanged until
		// posix_spawn() has returned.
		std::vector<char*> envp;
		for (std::string& var : env)
			envp.push_back(&var[0]);
		envp.push_back(nullptr);
		char* argv[] = {self, const_cast<char*>(filter.c_str()), nullptr};

		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		const std::string log = rowPath(row, "log.txt");
		// Descriptor 1 is opened on the log first and then copied to 2, so both streams share one
		// file. In the reverse order stderr would still go to the parent's.
		posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		posix_spawn_file_actions_adddup2(&actions, 1, 2);
		pid_t pid = -1;
		// posix_spawn() returns the error number itself instead of setting errno.
		const int error = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
		posix_spawn_file_actions_destroy(&actions);
		if (error != 0)
			ADD_FAILURE() << "cannot start " << self << ": " << std::strerror(error);
		else
			children[row] = pid;
	}

	bool ok = true;
	// One deadline covers all rows, so several hung rows together cost about 30 s, not 30 s each.
	const auto deadline = std::chrono::steady_clock::now()
		+ std::chrono::duration_cast<std::chrono::steady_clock::duration>(
			std::chrono::duration<double>(ChildTimeoutSeconds));
	for (std::size_t row = 0; row < rows; ++row)
	{
		if (children[row] < 0)
		{
			ok = false;
			continue;
		}
		int status = 0;
		pid_t done = 0;
		// waitpid() is called before the clock is checked, so a row that ended in time is still
		// collected after the deadline. If row 0 hangs for 30 s and row 1 ended after 1 s, only
		// row 0 counts as hung.
		while ((done = waitpid(children[row], &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
			sleepSeconds(0.005);
		if (done == 0)
		{
			kill(children[row], SIGKILL);
			// The killed process still has to be reaped, or it would remain as a zombie.
			waitpid(children[row], &status, 0);
			ADD_FAILURE() << "row " << row << " hung; its log:\n" << readText(rowPath(row, "log.txt"));
			ok = false;
			continue;
		}
		// Holds only what the body printed, because gtest's own messages go to log.txt.
		const std::string printed = readText(rowPath(row, "stdout.txt"));
		if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
		{
			ADD_FAILURE() << "row " << row << " failed (status " << status << ").\nIts output:\n" << printed
				<< "\nIts log:\n" << readText(rowPath(row, "log.txt"));
			ok = false;
		}
		else if (!std::filesystem::exists(rowPath(row, "ran")))
		{
			ADD_FAILURE() << "row " << row << " did not run the test body; its log:\n"
				<< readText(rowPath(row, "log.txt"));
			ok = false;
		}
		else if (!printed.empty())
		{
			ADD_FAILURE() << "row " << row << " printed to stdout:\n" << printed;
			ok = false;
		}
	}
	return ok;
}

bool CSoundSandbox::runWithEngine(const std::function<void(ISoundEngine& engine, std::size_t row)>& body) const
{
	return run([&](std::size_t row) {
		ISoundEngine* engine = createSoundEngine();
		// A failed assertion leaves just this lambda; the child then exits with 1 and the parent
		// reports the row. An assertion inside body likewise returns only from body, so drop()
		// still runs.
		ASSERT_NE(engine, nullptr) << "no device opened";
		body(*engine, row);
		engine->drop();
	});
}

void CSoundSandbox::runChild(const std::function<void(std::size_t row)>& body) const
{
	// Pushes gtest's buffered messages into the log before stdout is redirected, so they do not
	// count as output of the body.
	std::fflush(stdout);
	const int saved = dup(1);
	const int printed = open(rowPath(static_cast<std::size_t>(ChildRow), "stdout.txt").c_str(),
		O_WRONLY | O_CREAT | O_TRUNC, 0644);
	if (saved < 0 || printed < 0)
		std::_Exit(3);
	dup2(printed, 1);
	close(printed);
	body(static_cast<std::size_t>(ChildRow));
	// Must come before stdout is restored, or buffered text from the body would end up in the log
	// and go unnoticed.
	std::fflush(stdout);
	dup2(saved, 1);
	// Tells the test process the body ran: a filter matching nothing would also exit with 0.
	std::ofstream marker(rowPath(static_cast<std::size_t>(ChildRow), "ran"));
	marker.close();
	// _Exit() neither flushes streams nor runs destructors, so the marker is closed and the
	// streams are flushed by hand. It also keeps the code after run() from executing in the child.
	std::fflush(nullptr);
	std::_Exit(testing::Test::HasFailure() ? 1 : 0);
}

SCapture CSoundSandbox::readOutput(std::size_t row) const
{
	return readCapture(rowPath(row, "out.wav"));
}

void sleepSeconds(double seconds)
{
	std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool waitUntilFinished(const ISound& sound, double timeoutSeconds)
{
	const auto deadline = std::chrono::steady_clock::now()
		+ std::chrono::duration_cast<std::chrono::steady_clock::duration>(
			std::chrono::duration<double>(timeoutSeconds));
	// The state is checked before the time, so even a timeout of 0 looks at the sound once.
	while (!sound.isFinished())
	{
		if (std::chrono::steady_clock::now() >= deadline)
			return false;
		sleepSeconds(0.005);
	}
	return true;
}

} // namespace soundtest
} // namespace prismora
