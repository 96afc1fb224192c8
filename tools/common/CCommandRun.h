#ifndef PRISMORA_C_COMMAND_RUN_H
#define PRISMORA_C_COMMAND_RUN_H

#include <string>
#include <vector>

namespace prismora
{

//! Runs a program (found on PATH, no shell in between) and collects what it prints.
class CCommandRun
{
public:
	//! Runs arguments[0] with the arguments, in folder when not empty, and waits for it.
	/** \param output what it wrote to standard output; standard error passes through.
	\return its exit code, or -1 (error says why) when it could not be started or ended on a signal. */
	static int run(const std::vector<std::string>& arguments, const std::string& folder, std::string& output,
		std::string& error);
};

} // namespace prismora

#endif
