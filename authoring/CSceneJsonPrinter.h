#ifndef PRISMORA_C_SCENE_JSON_PRINTER_H
#define PRISMORA_C_SCENE_JSON_PRINTER_H

#include <nlohmann/json.hpp>

#include <string>

namespace prismora
{

//! Prints scene JSON for people and for diffs: one member per line, short arrays of plain values (vectors,
//! colours, ranges) on one line, long ones packed into lines, and numbers that came from 32-bit floats in the fewest digits that read
//! back to the same float ("0.8", not "0.800000011920929").
class CSceneJsonPrinter
{
public:
	//! The whole text, ending in a newline. Strings that are not UTF-8 print with U+FFFD for their stray
	//! bytes (JSON text holds nothing else); replacedStrings, when given, counts them.
	static std::string print(const nlohmann::json& value, unsigned* replacedStrings = 0);

private:
	static void printValue(const nlohmann::json& value, std::string& out, unsigned depth, unsigned& replaced);
	static void printNumber(double number, std::string& out);
	//! The fewest digits that read back to the same float (asFloat) or double.
	static std::string shortestText(double number, bool asFloat);
	//! True when no element is an array or object.
	static bool isPlain(const nlohmann::json& array);
	//! True for arrays of at most 16 numbers, booleans, strings or nulls that fit on one line.
	static bool printsOnOneLine(const nlohmann::json& array);
};

} // namespace prismora

#endif
