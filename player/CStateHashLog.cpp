/*
 * Writes and checks a per-frame log in which each frame carries a hash of its full state but lists
 * just the items that changed. Writing compares the items with Previous; parsing validates a whole
 * text and notes where each frame's change lines lie, and checking replays those lines into
 * Previous to rebuild the expected state. Writing and checking share Previous, so one object
 * should not mix the two. Checks follow the order of the file, and checkEnd comes after the last
 * of them.
 */
#include "player/CStateHashLog.h"

#include "platform/CWholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
const char* const HEADER = "prismora-state-hash";
// An expectation bigger than this is refused rather than held in memory (an hour at 60 frames a second of
// the demo's walk takes about 150 MB).
const size_t MAX_FILE_BYTES = 256u * 1024u * 1024u;

// Padded to sixteen lowercase digits, the exact form parse demands.
std::string hexHash(u64 hash)
{
	char text[24];
	snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
	return text;
}

std::string decimal(u64 value)
{
	char text[24];
	snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
	return text;
}

//! Splits "KIND NAME REST" after its first two words; false when there are not two.
bool splitKey(const std::string& text, std::string& key, std::string& rest)
{
	// "node /Door type cube" splits into the key "node /Door" and the rest "type cube".
	const size_t first = text.find(' ');
	if (first == std::string::npos || first == 0)
		return false;
	const size_t second = text.find(' ', first + 1);
	key = text.substr(0, second);
	// Catches an empty second word: a key that ends right after the first space is no longer than
	// the first word plus that space.
	if (key.size() <= first + 1)
		return false;
	rest = second == std::string::npos ? std::string() : text.substr(second + 1);
	return true;
}
} // namespace

CStateHashLog::CStateHashLog() : NextFrame(0)
{
}

std::string CStateHashLog::formatHeader()
{
	return std::string(HEADER) + " " + decimal(VERSION);
}

std::string CStateHashLog::formatFrame(u32 frame, const std::vector<SStateItem>& items)
{
	// The hash covers every item, also those that get no line below.
	std::string text = "frame " + decimal(frame) + " " + hexHash(CStateHash::digest(items)) + "\n";
	std::map<std::string, std::string> current;
	for (const SStateItem& item : items)
	{
		current[item.Key] = item.Value;
		const std::map<std::string, std::string>::const_iterator before = Previous.find(item.Key);
		if (before == Previous.end() || before->second != item.Value)
			text += "= " + item.Key + " " + item.Value + "\n";
	}
	// Previous is empty on the first frame, so that frame has "=" lines but none of these.
	for (const auto& before : Previous)
		if (!current.count(before.first))
			text += "- " + before.first + "\n";
	Previous.swap(current);
	return text;
}

bool CStateHashLog::readChange(const std::string& line, bool& set, std::string& key, std::string& value)
{
	if (line.size() < 2 || (line[0] != '=' && line[0] != '-') || line[1] != ' ' || !splitKey(line.substr(2), key, value))
		return false;
	set = line[0] == '=';
	// A removal carries no value, so "- node /Door x" is rejected.
	return set || value.empty();
}

bool CStateHashLog::parse(const std::string& text, const std::string& fileName, std::string& error)
{
	Frames.clear();
	Previous.clear();
	NextFrame = 0;
	// Frames store offsets into this copy, so it must stay unchanged as long as they are in use.
	Text = text;
	bool headerSeen = false;
	u32 lineNumber = 0;
	for (size_t at = 0; at < text.size();)
	{
		size_t end = text.find('\n', at);
		// The last line may lack a line end; at then becomes one past the text's size, which ends
		// the loop.
		if (end == std::string::npos)
			end = text.size();
		std::string line = text.substr(at, end - at);
		at = end + 1;
		++lineNumber;
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		const std::string where = fileName + ":" + decimal(lineNumber) + ": ";
		if (line.empty())
			continue;
		if (!headerSeen)
		{
			if (line != formatHeader())
			{
				error = where + "expected '" + formatHeader() + "', got '" + line.substr(0, 80) + "'";
				return false;
			}
			headerSeen = true;
			continue;
		}
		if (line.compare(0, 6, "frame ") == 0)
		{
			char* after = 0;
			const std::string rest = line.substr(6);
			// strtoull sets errno on overflow but does not clear it on success, so an older error
			// would look like a bad number.
			errno = 0;
			const unsigned long long frame = strtoull(rest.c_str(), &after, 10);
			// strtoull also skips leading spaces and accepts a sign, hence the extra test that the
			// text starts with a digit.
			const bool numberOk = after != rest.c_str() && *after == ' ' && errno == 0 && frame <= 0xffffffffull &&
				rest[0] >= '0' && rest[0] <= '9';
			const std::string hash = numberOk ? std::string(after + 1) : std::string();
			if (!numberOk || hash.size() != 16 || hash.find_first_not_of("0123456789abcdef") != std::string::npos)
			{
				error = where + "expected 'frame N HASH' (HASH of 16 hexadecimal digits), got '" + line.substr(0, 80) + "'";
				return false;
			}
			// Gaps are allowed but not repeats or steps back: after frame 2, frame 5 is accepted
			// and frame 2 is not.
			if (!Frames.empty() && frame <= Frames.back().Frame)
			{
				error = where + "expected a frame after " + decimal(Frames.back().Frame) + ", got " + decimal(frame);
				return false;
			}
			SFrame record;
			record.Frame = static_cast<u32>(frame);
			record.Hash = strtoull(hash.c_str(), 0, 16);
			// The range starts empty right behind the frame line; each change line accepted later
			// moves End forward.
			record.Begin = record.End = at;
			Frames.push_back(record);
			continue;
		}
		std::string key, value;
		bool set = false;
		if (Frames.empty() || !readChange(line, set, key, value))
		{
			error = where + (Frames.empty() ? "expected 'frame N HASH', got '"
											: "expected 'frame N HASH', '= KIND NAME VALUE' or '- KIND NAME', got '") +
				line.substr(0, 80) + "'";
			return false;
		}
		// Without a final line end, at is one past the text, so End is capped at its size.
		Frames.back().End = at > text.size() ? text.size() : at;
	}
	if (!headerSeen)
	{
		error = fileName + ":1: expected '" + formatHeader() + "', got an empty file";
		return false;
	}
	return true;
}

bool CStateHashLog::load(const std::string& fileName, std::string& error)
{
	std::string text;
	// parse runs only after a successful read, so a file that cannot be read leaves the earlier
	// expectation in place.
	return CWholeFile::read(fileName, MAX_FILE_BYTES, text, error) && parse(text, fileName, error);
}

bool CStateHashLog::check(u32 frame, const std::vector<SStateItem>& items, std::string& difference)
{
	const std::string where = "frame " + decimal(frame) + ": ";
	if (NextFrame >= Frames.size())
	{
		difference = where + "the expectation ends " +
			(Frames.empty() ? std::string("before the first frame") : "at frame " + decimal(Frames.back().Frame));
		return false;
	}
	// NextFrame moves on before anything is compared, so a frame that fails is not tried again.
	const SFrame& expected = Frames[NextFrame++];
	if (expected.Frame != frame)
	{
		difference = where + "the expectation has frame " + decimal(expected.Frame) + " next";
		return false;
	}
	// The change lines were checked when the file was read; empty lines between them are skipped.
	for (size_t at = expected.Begin; at < expected.End;)
	{
		size_t end = Text.find('\n', at);
		if (end == std::string::npos || end > expected.End)
			end = expected.End;
		std::string line = Text.substr(at, end - at);
		at = end + 1;
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		std::string key, value;
		bool set = false;
		if (!readChange(line, set, key, value))
			continue;
		// Changes are applied even when the hash is going to match, because the next frame lists
		// only its differences from this one.
		if (set)
			Previous[key] = value;
		else
			Previous.erase(key);
	}
	const u64 hash = CStateHash::digest(items);
	// The hash decides the result; the comparison of items below serves to name the first
	// difference.
	if (hash == expected.Hash)
		return true;
	std::map<std::string, bool> seen;
	for (const SStateItem& item : items)
	{
		seen[item.Key] = true;
		const std::map<std::string, std::string>::const_iterator wanted = Previous.find(item.Key);
		if (wanted == Previous.end())
		{
			difference = where + item.Key + ": expected nothing (no such item), got '" + item.Value + "'";
			return false;
		}
		if (wanted->second != item.Value)
		{
			difference = where + item.Key + ": expected '" + wanted->second + "', got '" + item.Value + "'";
			return false;
		}
	}
	// Every item of the frame has matched by now, so what can remain is an expected item that the
	// frame does not have.
	for (const auto& wanted : Previous)
		if (!seen.count(wanted.first))
		{
			difference = where + wanted.first + ": expected '" + wanted.second + "', got nothing (no such item)";
			return false;
		}
	difference = where + "hash " + hexHash(hash) + ", expected " + hexHash(expected.Hash) +
		", though every item matches (was the file edited by hand?)";
	return false;
}

bool CStateHashLog::checkEnd(u32 lastFrame, std::string& difference) const
{
	// Beyond this test Frames has at least one entry, so back() is valid.
	if (NextFrame >= Frames.size())
		return true;
	difference = "the run ended after frame " + decimal(lastFrame) + "; the expectation goes on to frame " +
		decimal(Frames.back().Frame);
	return false;
}

} // namespace prismora
