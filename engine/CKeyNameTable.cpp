/*
 * Translates between key codes and display names by searching two parallel constant arrays from
 * the front; the names returned are string literals, so callers neither free nor change them.
 */
#include "engine/CKeyNameTable.h"

#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
// Names and codes run in parallel; names end with 0 for addEnum.
const u32 KEY_COUNT = 49;
// A new key needs KEY_COUNT raised and an entry at the same position in both arrays. With
// KEY_COUNT raised alone, findCode would hand strcmp a null name.
const s32 keyCodes[KEY_COUNT] = { 1, 2, 27, 13, 9, 16, 17, 32, 37, 38, 39, 40, 46, 65, 66, 67, 68, 69, 70, 71, 72,
	73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57 };
const c8* const keyNames[KEY_COUNT + 1] = { "Left Mouse Button", "Right Mouse Button", "Escape", "Enter", "Tab",
	"Shift", "Control", "Space", "Left", "Up", "Right", "Down", "Delete", "A", "B", "C", "D", "E", "F", "G", "H",
	"I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3",
	"4", "5", "6", "7", "8", "9", 0 };
} // namespace

u32 CKeyNameTable::getCount()
{
	return KEY_COUNT;
}

s32 CKeyNameTable::getCode(u32 index)
{
	return index < KEY_COUNT ? keyCodes[index] : UNKNOWN_CODE;
}

const c8* CKeyNameTable::getName(u32 index)
{
	return index < KEY_COUNT ? keyNames[index] : "";
}

const c8* const* CKeyNameTable::getNames()
{
	return keyNames;
}

const c8* CKeyNameTable::findName(s32 code)
{
	// Code 27, for instance, matches at index 2 and gives "Escape".
	for (u32 i = 0; i < KEY_COUNT; ++i)
		if (keyCodes[i] == code)
			return keyNames[i];
	return "";
}

s32 CKeyNameTable::findCode(const c8* name)
{
	if (!name)
		return UNKNOWN_CODE;
	for (u32 i = 0; i < KEY_COUNT; ++i)
		if (strcmp(keyNames[i], name) == 0)
			return keyCodes[i];
	return UNKNOWN_CODE;
}

} // namespace prismora
