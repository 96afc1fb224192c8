#ifndef PRISMORA_C_STATE_HASH_LOG_H
#define PRISMORA_C_STATE_HASH_LOG_H

#include "player/CStateHash.h"

#include <irrlicht.h>

#include <map>
#include <string>
#include <vector>

namespace prismora
{

//! The text of a state-hash file: per frame "frame N HASH", then the items that changed since the frame
//! before ("= KIND NAME VALUE") or went away ("- KIND NAME"). The first frame lists every item.
/** So the file names what changed, and a check against it can tell the first differing item and both
values. */
class CStateHashLog
{
public:
	static const irr::u32 VERSION = 1;

	CStateHashLog();

	//! The header line ("prismora-state-hash 1"), without the line end.
	static std::string formatHeader();
	//! The lines of a frame (each ended by '\n'), given the items; remembers them for the next frame.
	std::string formatFrame(irr::u32 frame, const std::vector<SStateItem>& items);

	//! Reads a whole file's text as the expectation; false with error "FILE:LINE: expected ...".
	bool parse(const std::string& text, const std::string& fileName, std::string& error);
	bool load(const std::string& fileName, std::string& error);
	//! Compares a frame with the expectation's next one: false with difference set to what differs
	//! ("frame 12: node /Door: expected '...', got '...'"). Frames must come in the order written.
	bool check(irr::u32 frame, const std::vector<SStateItem>& items, std::string& difference);
	//! After the last frame: false with difference set when the expectation goes on.
	bool checkEnd(irr::u32 lastFrame, std::string& difference) const;

private:
	//! One frame of an expectation: its change lines are Text[Begin, End), read again when it is checked,
	//! so an expectation takes little more memory than its text.
	struct SFrame
	{
		irr::u32 Frame;
		irr::u64 Hash;
		size_t Begin;
		size_t End;
	};

	//! Reads one change line; false when it is none.
	static bool readChange(const std::string& line, bool& set, std::string& key, std::string& value);

	//! The state as of the frame last written or checked.
	std::map<std::string, std::string> Previous;
	std::string Text;
	std::vector<SFrame> Frames;
	size_t NextFrame;
};

} // namespace prismora

#endif
