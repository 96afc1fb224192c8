#ifndef PRISMORA_TESTS_C_SOUND_SANDBOX_H
#define PRISMORA_TESTS_C_SOUND_SANDBOX_H

#include "SoundTestAudio.h"
#include "sound/ISoundEngine.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace prismora
{
namespace soundtest
{

//! Where OpenAL Soft sends its output in a sandbox.
enum class ESoundOutput
{
	//! Wave file backend, one 16-bit channel at 44.1 kHz: a centred mono sound comes out sample-exact.
	MonoFile,
	//! Wave file backend, two 16-bit channels at 44.1 kHz.
	StereoFile,
	//! A device that plays in real time and writes nothing.
	Null,
	//! A driver name that does not exist: no device opens.
	UnknownDriver,
	//! The wave backend with a file in a missing folder: no device opens.
	UnwritableFile
};

//! Runs sound code in fresh processes, each with its own OpenAL configuration and output file.
/** OpenAL Soft reads its configuration once per process, at the first ALC call, so a test cannot switch
backends or output files by changing ALSOFT_CONF between devices. The sandbox runs the current test again
in a new process of the test binary (one per row, all at once, so tables cost the time of one row) with
ALSOFT_CONF set; there the body runs and the process ends. The test process then reads what each device
wrote. Everything a body prints to stdout counts as a failure: the engine must keep stdout clean.

Code before run() executes in every process, so inputs are made in prepare(), which only the test process
runs. */
class CSoundSandbox
{
public:
	//! rows processes with the same output.
	explicit CSoundSandbox(ESoundOutput output, std::size_t rows = 1);
	//! One process per entry, each with its output.
	explicit CSoundSandbox(const std::vector<ESoundOutput>& rowOutputs);
	~CSoundSandbox();

	CSoundSandbox(const CSoundSandbox&) = delete;
	CSoundSandbox& operator=(const CSoundSandbox&) = delete;

	//! True inside a process started by run().
	bool isChild() const { return ChildRow >= 0; }
	//! The folder shared by all rows (for inputs).
	const std::string& getFolder() const { return Folder; }
	//! A file in that folder.
	std::string path(const std::string& name) const;
	//! Runs fn in the test process only.
	void prepare(const std::function<void()>& fn) const;

	//! Test process: runs body(row) for every row in fresh processes and waits; false (with failures added)
	//! when one failed, timed out or printed to stdout. Fresh process: runs body for its row and exits.
	bool run(const std::function<void(std::size_t row)>& body) const;
	//! run() with an engine created before body and dropped after it (which completes the output file).
	bool runWithEngine(const std::function<void(ISoundEngine& engine, std::size_t row)>& body) const;

	//! What the device of a row wrote (file outputs only, after run()).
	SCapture readOutput(std::size_t row = 0) const;

private:
	std::string rowPath(std::size_t row, const std::string& name) const;
	void writeConfig(std::size_t row) const;
	[[noreturn]] void runChild(const std::function<void(std::size_t row)>& body) const;

	std::vector<ESoundOutput> Outputs;
	std::string Folder;
	std::string TestName;
	long ChildRow;
};

//! Sleeps on the calling thread.
void sleepSeconds(double seconds);

//! Polls until the sound reports finished; false on timeout.
bool waitUntilFinished(const ISound& sound, double timeoutSeconds = 3.0);

} // namespace soundtest
} // namespace prismora

#endif
