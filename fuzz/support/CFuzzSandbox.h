#ifndef PRISMORA_C_FUZZ_SANDBOX_H
#define PRISMORA_C_FUZZ_SANDBOX_H

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

//! The private folder a fuzz process plays in: the working folder while an input plays, emptied before
//! each one and given the same files again, so that nothing an input writes reaches the next (a finding
//! replays alone) and nothing is written outside it.
class CFuzzSandbox
{
public:
	//! The process's sandbox, made on first use in $TMPDIR (or /tmp), where sandboxes of processes that
	//! died (a crash ends a process without its clean-up) are removed. The player's private temporary
	//! folder ($XDG_RUNTIME_DIR: font sheets) is in the play folder too; OpenAL is sent to its silent
	//! backend unless the environment already chose one.
	static CFuzzSandbox& get();
	//! For LLVMFuzzerInitialize: adds -artifact_prefix= naming the working folder when the command line
	//! gives none, since a crash is written while the play folder is the working folder.
	static void addArtifactPrefix(int* argc, char*** argv);

	//! Empties the play folder, writes the files back and makes it the working folder.
	void enter();
	//! Back to the working folder the process started in (where libFuzzer's relative paths point).
	void leave();
	//! The play folder, with a trailing '/'.
	const std::string& getPlayFolder() const { return PlayFolder; }
	//! Adds a file that every reset writes into the play folder (a plain name).
	void addFile(const std::string& name, const std::vector<irr::u8>& bytes);
	//! Whether every input finds a file of that name in the play folder (one addFile gave).
	bool provides(const std::string& name) const;
	//! Writes bytes to a file of the play folder; false when that failed.
	bool writeFile(const std::string& name, const std::vector<irr::u8>& bytes) const;
	//! Whether a script may name this as a file to write or a folder to enter: a plain name inside the
	//! play folder, never a path, "." or "..".
	static bool isPlainName(const irr::core::stringc& name);

private:
	CFuzzSandbox();
	~CFuzzSandbox();
	CFuzzSandbox(const CFuzzSandbox&) = delete;
	CFuzzSandbox& operator=(const CFuzzSandbox&) = delete;

	struct SFile
	{
		std::string Name;
		std::vector<irr::u8> Bytes;
	};

	//! Removes the sandboxes in temp whose processes are gone.
	static void removeAbandoned(const std::string& temp);

	std::string Folder;
	std::string PlayFolder;
	std::string RuntimeFolder;
	std::string StartFolder;
	std::vector<SFile> Files;
};

} // namespace prismora

#endif
