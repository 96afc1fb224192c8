#ifndef PRISMORA_C_VEXEL_PARTICLE_LIST_H
#define PRISMORA_C_VEXEL_PARTICLE_LIST_H

#include <irrlicht.h>

#include <iterator>
#include <vector>

namespace prismora
{

//! One living particle; position and velocity in world space.
struct SVexelParticle
{
	irr::core::vector3df Pos;
	irr::core::vector3df Vector;
	irr::u32 StartTime;
	irr::u32 EndTime;
	irr::video::SColor Color;
	irr::video::SColor StartColor;
	irr::core::vector3df StartVector;
	irr::core::dimension2df Size;
	irr::core::dimension2df StartSize;
};

//! The living particles of a system, newest first, in one array.
/** Stored oldest first: a birth appends, and the oldest (usually the next to die) leave by moving the
start, so neither moves the others. The freed start is reclaimed when the array is full and at least as
much of it is free as is in use, so every particle is moved a bounded number of times; the array grows
geometrically and keeps its capacity when emptied. */
class CVexelParticleList
{
public:
	typedef std::reverse_iterator<const SVexelParticle*> const_iterator;

	CVexelParticleList() : Begin(0) {}

	size_t size() const { return Storage.size() - Begin; }
	bool empty() const { return Storage.size() == Begin; }
	//! Particle i, the newest being 0.
	const SVexelParticle& operator[](size_t i) const { return Storage[Storage.size() - 1 - i]; }
	const SVexelParticle& front() const { return Storage.back(); }
	const SVexelParticle& back() const { return Storage[Begin]; }
	//! Newest to oldest.
	const_iterator begin() const { return const_iterator(Storage.data() + Storage.size()); }
	const_iterator end() const { return const_iterator(Storage.data() + Begin); }

	//! Removes every particle; the array keeps its room.
	void clear()
	{
		Storage.clear();
		Begin = 0;
	}

	//! Adds a particle as the newest and returns it; every pointer into the list may move.
	SVexelParticle& addNewest()
	{
		if (Storage.size() == Storage.capacity() && Begin >= size())
		{
			Storage.erase(Storage.begin(), Storage.begin() + static_cast<std::ptrdiff_t>(Begin));
			Begin = 0;
		}
		Storage.emplace_back();
		return Storage.back();
	}

	//! The oldest particle; the others follow it in memory up to newestEnd().
	SVexelParticle* oldest() { return Storage.data() + Begin; }
	const SVexelParticle* oldest() const { return Storage.data() + Begin; }
	//! One past the newest.
	SVexelParticle* newestEnd() { return Storage.data() + Storage.size(); }
	const SVexelParticle* newestEnd() const { return Storage.data() + Storage.size(); }

	//! Removes the count oldest particles.
	void dropOldest(size_t count)
	{
		Begin += count < size() ? count : size();
		if (empty())
			clear();
	}

private:
	std::vector<SVexelParticle> Storage;
	//! Index of the oldest particle; the slots before it are free.
	size_t Begin;
};

} // namespace prismora

#endif
