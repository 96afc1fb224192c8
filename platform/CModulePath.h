#ifndef PRISMORA_C_MODULE_PATH_H
#define PRISMORA_C_MODULE_PATH_H

#include <string>

namespace prismora
{

//! Where the running executable lives.
class CModulePath
{
public:
	//! Absolute path of the running executable (UTF-8 bytes as the file system has them); empty on failure.
	static std::string getExecutablePath();
};

} // namespace prismora

#endif
