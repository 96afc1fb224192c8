#ifndef PRISMORA_C_FUZZ_SCRIPT_WRITER_H
#define PRISMORA_C_FUZZ_SCRIPT_WRITER_H

#include "CFuzzByteReader.h"

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

struct SScriptNativeEntry;

//! Turns a fuzz input into a script of calls to the natives: a sequence of operations read byte by byte
//! (calls with any number and kind of arguments, handles kept across removals and scene switches,
//! handlers registered from handlers, objects whose conversion callbacks change the scene in the middle
//! of a call), plus input events to deliver before the first frame.
/** Every string a script can build is at most MAX_STRING_CHARS long, loops are short and the number of
operations is bounded: an input exercises the natives, not the script engine's limits. */
class CFuzzScriptWriter
{
public:
	//! Operations; the first byte of each picks one (modulo the count).
	enum E_OPERATION
	{
		OP_CALL = 0,      //!< u16 native, byte argument count form, then the arguments
		OP_KEEP_NODE,     //!< a node expression pushed to the kept handles
		OP_REMOVE_NODE,   //!< pmbRemoveSceneNode of a node value
		OP_SWITCH_SCENE,  //!< pmbSwitchToScene of a scene name value
		OP_HANDLER,       //!< byte handler slot, byte event kind, then a block
		OP_LOOP,          //!< byte count, then a block
		OP_ACTION,        //!< a block: the body of fzOnAction, which the document's triggers call
		OP_EVENT,         //!< byte kind, byte key or button: an input event before the first frame
		OP_KEEP_VALUE,    //!< a value pushed to the kept values
		OP_CLONE_NODE,    //!< pmbCloneSceneNode of a node value, kept
		OP_THROW,         //!< a value thrown and not caught: the host reports it (converting it to text)
		OP_SPIN,          //!< a loop that does not end: the host's time limit stops it
		OP_COUNT
	};

	//! Value kinds; a byte picks one (modulo the count).
	enum E_VALUE
	{
		VALUE_SPECIAL_NUMBER = 0, //!< byte index into the special numbers
		VALUE_INT32,              //!< u32
		VALUE_DOUBLE,             //!< u64 bits of a double
		VALUE_NAME,               //!< byte index into the names
		VALUE_STRING,             //!< byte length, then the characters (0xFF: a u16 code unit follows)
		VALUE_LONG_STRING,        //!< a name repeated, u16 times (cut at MAX_STRING_CHARS)
		VALUE_KEPT_NODE,          //!< byte index into the kept handles
		VALUE_NODE_LOOKUP,        //!< byte form, byte name or index
		VALUE_VECTOR,             //!< byte form, then three values
		VALUE_CALLBACK,           //!< an object whose valueOf and toString run a block
		VALUE_OTHER,              //!< byte: booleans, null, undefined, arrays, functions, symbols, ...
		VALUE_KEPT,               //!< byte index into the kept values
		VALUE_NODE_TEXT,          //!< a node value as text
		VALUE_COUNT
	};

	//! Forms of a number where an argument is one; a byte picks one (modulo the count). The first three
	//! are read as the value kinds of the same numbers are.
	enum E_NUMBER
	{
		NUMBER_SPECIAL = VALUE_SPECIAL_NUMBER,
		NUMBER_INT32 = VALUE_INT32,
		NUMBER_DOUBLE = VALUE_DOUBLE,
		NUMBER_SMALL, //!< byte modulo 16: what indices and counts mostly are
		NUMBER_FORMS
	};

	//! Events the input asks for, delivered in order before the first frame.
	struct SInputEvent
	{
		bool Key;      //!< a key, else a mouse button
		bool Pressed;
		irr::u32 Code; //!< key code, or button 0 to 2
	};

	//! The longest string a script built by this writer holds: long enough for text handling that is not
	//! linear to show (a 2^16-character name once took 1.5 s), far from the engine's memory limits.
	static const irr::u32 MAX_STRING_CHARS = 65536;

	//! natives are what OP_CALL picks from; node look-ups use the nodes' names, property natives the
	//! properties; VALUE_NAME picks from all of them, the variables and the scene, handler and file names.
	CFuzzScriptWriter(const std::vector<const SScriptNativeEntry*>& natives, const std::vector<std::string>& nodes,
		const std::vector<std::string>& properties, const std::vector<std::string>& variables);

	//! The script for an input, and the events it asks for.
	std::string write(const irr::u8* data, size_t size, std::vector<SInputEvent>& events);

	//! Number of natives OP_CALL picks from.
	size_t getNativeCount() const { return Natives.size(); }
	//! Appends the bytes of an OP_CALL of a native with the arguments its row asks for: the node named
	//! node (a camera where the row asks for one), names by position, numbers 0, and vectors, or with
	//! numbersForVectors small numbers where the row's words say vector (a "position" is an index too).
	//! For seeds.
	void encodeCall(size_t native, const std::string& node, bool numbersForVectors, std::vector<irr::u8>& out) const;
	//! The index of a name in a pool (0 when absent).
	static irr::u32 findName(const std::vector<std::string>& pool, const std::string& name);
	const std::vector<std::string>& getNames() const { return Names; }
	const std::vector<std::string>& getNodeNames() const { return Nodes; }
	const std::vector<std::string>& getPropertyNames() const { return Properties; }

private:
	//! What a native's argument is, read from its table row ("node, name, value").
	enum E_ARGUMENT
	{
		ARG_NODE,
		ARG_CAMERA,
		ARG_NAME,
		ARG_PROPERTY,
		ARG_SCENE,
		ARG_HANDLER,
		ARG_FILE,
		ARG_TEXT,
		ARG_BOOL,
		ARG_VECTOR,
		ARG_NUMBER,
		ARG_ANY
	};
	struct SNative
	{
		std::string Name;
		//! One list per form the row gives ("a, b | a, b, c, d").
		std::vector<std::vector<E_ARGUMENT>> Forms;
	};

	//! The forms of a row's arguments; native is its name (a "name" of a property native is a property's).
	static std::vector<std::vector<E_ARGUMENT>> parseArguments(const char* native, const char* text);
	void block(CFuzzByteReader& in, irr::u32 depth, std::string& out);
	void statement(CFuzzByteReader& in, irr::u32 depth, std::string& out);
	void call(CFuzzByteReader& in, irr::u32 depth, std::string& out);
	void value(CFuzzByteReader& in, irr::u32 depth, std::string& out);
	void typedValue(CFuzzByteReader& in, E_ARGUMENT kind, irr::u32 depth, std::string& out);
	void nodeValue(CFuzzByteReader& in, irr::u32 depth, std::string& out);
	void nameValue(CFuzzByteReader& in, const std::vector<std::string>& pool, std::string& out);
	void numberValue(CFuzzByteReader& in, irr::u32 kind, std::string& out);
	void stringValue(CFuzzByteReader& in, std::string& out);
	static void quote(const std::string& text, std::string& out);

	std::vector<SNative> Natives;
	std::vector<std::string> Names;
	std::vector<std::string> Nodes;
	std::vector<std::string> Properties;
	std::vector<std::string> Scenes;
	std::vector<std::string> Handlers;
	std::vector<std::string> Files;
	//! Operations written so far for this input (bounded).
	irr::u32 Operations;
	std::vector<SInputEvent>* Events;
};

} // namespace prismora

#endif
