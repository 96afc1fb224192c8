/*
 * Turns inotify events on folders into a list of the watched paths they concern. addFile splits a
 * path into folder and name, gets a watch for the folder and records the file under it; poll
 * drains the non-blocking descriptor and matches each event's watch and name against those
 * records. pollSettled builds on poll and then waits for silence. If inotify could not be started,
 * Descriptor stays negative and addFile and poll return false.
 */
#include "platform/CFileWatcher.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace prismora
{

namespace
{
// What makes a file's content different: a write finished, a file renamed onto the name (the atomic
// replace), created, or gone. Plain modifications are left for the write's close, so a half-written
// file is not reported.
const uint32_t WATCHED_EVENTS = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM;

// Splits at the last slash: "a/b.txt" gives "a" and "b.txt", a bare "b.txt" gives ".", and
// "/b.txt" gives "/". A path ending in a slash leaves name empty, which addFile refuses.
std::string folderOf(const std::string& path, std::string& name)
{
	const size_t slash = path.find_last_of('/');
	if (slash == std::string::npos)
	{
		name = path;
		return ".";
	}
	name = path.substr(slash + 1);
	return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

CFileWatcher::CFileWatcher() : Descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
	if (Descriptor < 0)
		Error = std::string("inotify: ") + strerror(errno);
}

CFileWatcher::~CFileWatcher()
{
	if (Descriptor >= 0)
		close(Descriptor);
}

bool CFileWatcher::addFile(const std::string& path)
{
	if (Descriptor < 0)
		return false;
	if (isWatched(path))
		return true;
	std::string name;
	const std::string folder = folderOf(path, name);
	if (name.empty())
	{
		Error = "not a file name: " + path;
		return false;
	}
	int watch = -1;
	for (const SWatchedFolder& f : Folders)
		if (f.Folder == folder)
			watch = f.Watch;
	if (watch < 0)
	{
		watch = inotify_add_watch(Descriptor, folder.c_str(), WATCHED_EVENTS | IN_ONLYDIR);
		if (watch < 0)
		{
			Error = "cannot watch the folder " + folder + ": " + strerror(errno);
			return false;
		}
		// The same folder under another spelling gives the same watch.
		bool known = false;
		for (const SWatchedFolder& f : Folders)
			known = known || f.Watch == watch;
		// Folders holds each watch once, under its first spelling, so clear removes it once.
		if (!known)
			Folders.push_back(SWatchedFolder{ folder, watch });
	}
	Files.push_back(SWatchedFile{ path, watch, name });
	return true;
}

void CFileWatcher::clear()
{
	if (Descriptor >= 0)
		for (const SWatchedFolder& f : Folders)
			inotify_rm_watch(Descriptor, f.Watch);
	Folders.clear();
	Files.clear();
}

bool CFileWatcher::isWatched(const std::string& path) const
{
	for (const SWatchedFile& f : Files)
		if (f.Path == path)
			return true;
	return false;
}

bool CFileWatcher::poll(irr::u32 timeoutMs, std::vector<std::string>& changed)
{
	if (Descriptor < 0)
		return false;
	if (timeoutMs > 0)
	{
		pollfd waiting = { Descriptor, POLLIN, 0 };
		// A value above INT_MAX would turn negative in the cast, and a negative timeout makes
		// poll() wait forever.
		const int timeout = timeoutMs > INT_MAX ? INT_MAX : static_cast<int>(timeoutMs);
		if (::poll(&waiting, 1, timeout) < 0 && errno != EINTR)
		{
			Error = std::string("inotify: ") + strerror(errno);
			return false;
		}
	}
	// Aligned because events are read in place through a cast. One event with the longest name
	// must fit, or read() would fail with EINVAL.
	alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
	for (;;)
	{
		const ssize_t length = read(Descriptor, buffer, sizeof(buffer));
		if (length < 0)
		{
			// EAGAIN is the normal way out: the queue is empty.
			if (errno == EAGAIN || errno == EINTR)
				return true;
			Error = std::string("inotify: ") + strerror(errno);
			return false;
		}
		if (length == 0)
			return true;
		for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;)
		{
			const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
			at += sizeof(inotify_event) + event->len;
			if (event->mask & IN_Q_OVERFLOW)
			{
				// Events were lost: any file may have changed.
				for (const SWatchedFile& f : Files)
					if (std::find(changed.begin(), changed.end(), f.Path) == changed.end())
						changed.push_back(f.Path);
				continue;
			}
			// Events without a name concern the folder itself or a removed watch (IN_IGNORED after
			// clear), not a file in it.
			if (event->len == 0)
				continue;
			// len counts the padding zeros after the name, so the name ends at the first zero.
			const std::string name(event->name, strnlen(event->name, event->len));
			for (const SWatchedFile& f : Files)
				if (f.Watch == event->wd && f.Name == name &&
					std::find(changed.begin(), changed.end(), f.Path) == changed.end())
					changed.push_back(f.Path);
		}
	}
}

bool CFileWatcher::pollSettled(irr::u32 timeoutMs, irr::u32 quietMs, std::vector<std::string>& changed)
{
	const size_t before = changed.size();
	if (!poll(timeoutMs, changed))
		return false;
	if (changed.size() == before)
		return true;
	// A file written without pause next to the watched ones (a log) must not hold the report back forever.
	for (irr::u32 round = 0; round < 20; ++round)
	{
		pollfd waiting = { Descriptor, POLLIN, 0 };
		const int ready = ::poll(&waiting, 1, static_cast<int>(quietMs));
		// 0 means quietMs passed without an event. With quietMs at 100, the 20 rounds wait about
		// two seconds at most.
		if (ready <= 0)
			return ready == 0 || errno == EINTR;
		if (!poll(0, changed))
			return false;
	}
	return true;
}

} // namespace prismora
