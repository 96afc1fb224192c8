#ifndef PRISMORA_C_SCRIPT_SCAN_H
#define PRISMORA_C_SCRIPT_SCAN_H

#include <string>
#include <vector>

namespace prismora
{

//! What the scene checker needs to know of a script, found by a scan of its tokens (comments and the
//! insides of strings skipped), not by running it: the pmb functions it calls, the handlers it
//! registers, the functions it defines, and the variables and scenes it names with string literals.
class CScriptScan
{
public:
	//! A name the script uses, with its line (1 for the first).
	struct SUse
	{
		std::string Name;
		unsigned Line;
	};

	//! Scans text; uses found are appended to what earlier scans found.
	void scan(const std::string& text);

	//! Calls of functions whose names start with "pmb".
	const std::vector<SUse>& getNativeCalls() const { return NativeCalls; }
	//! The names given to pmbRegister...Event as string literals.
	const std::vector<SUse>& getHandlers() const { return Handlers; }
	//! Names defined as functions: "function NAME", or NAME assigned (=) a function or an arrow function.
	bool defines(const std::string& name) const;
	//! Literal names of pmbGetPrismoraVariable and pmbSetPrismoraVariable.
	const std::vector<SUse>& getVariableReads() const { return VariableReads; }
	const std::vector<SUse>& getVariableWrites() const { return VariableWrites; }
	//! Literal names of pmbSwitchToScene.
	const std::vector<SUse>& getSceneSwitches() const { return SceneSwitches; }
	//! True when some pmbSwitchToScene call names its scene with anything but a string literal.
	bool switchesToComputedScenes() const { return ComputedSwitch; }
	//! True when some variable is named with anything but a string literal.
	bool namesComputedVariables() const { return ComputedVariable; }

private:
	enum E_TOKEN
	{
		TOKEN_NAME,
		TOKEN_STRING,
		TOKEN_PUNCTUATION
	};
	struct SToken
	{
		E_TOKEN Kind;
		std::string Text;
		unsigned Line;
	};
	static void tokenize(const std::string& text, std::vector<SToken>& tokens);

	std::vector<SUse> NativeCalls;
	std::vector<SUse> Handlers;
	std::vector<std::string> Functions;
	std::vector<SUse> VariableReads;
	std::vector<SUse> VariableWrites;
	std::vector<SUse> SceneSwitches;
	bool ComputedSwitch = false;
	bool ComputedVariable = false;
};

} // namespace prismora

#endif
