#include "nodes/CVexelParticleList.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

//! Births and deaths of the oldest, against a deque kept newest first; each particle is told apart by its
//! StartTime. Long runs of births with few deaths make the array grow; runs of deaths then births make it
//! reclaim its free start.
TEST(ParticleListTest, StaysNewestFirstThroughGrowthAndReclaiming)
{
	const struct
	{
		u32 Births;
		u32 Deaths;
	} steps[] = { { 1, 0 }, { 0, 1 }, { 5, 0 }, { 3, 2 }, { 100, 0 }, { 0, 90 }, { 200, 10 }, { 0, 213 },
		{ 1000, 0 }, { 50, 999 }, { 7, 7 }, { 0, 60 }, { 0, 5 }, { 3000, 2000 }, { 5000, 1000 } };
	CVexelParticleList list;
	std::deque<u32> model;
	u32 next = 1;
	for (const auto& step : steps)
	{
		for (u32 i = 0; i < step.Births; ++i)
		{
			list.addNewest().StartTime = next;
			model.push_front(next++);
		}
		list.dropOldest(step.Deaths);
		for (u32 i = 0; i < step.Deaths && !model.empty(); ++i)
			model.pop_back();

		ASSERT_EQ(model.size(), list.size()) << "after " << step.Births << " + / " << step.Deaths << " -";
		ASSERT_EQ(model.empty(), list.empty());
		if (model.empty())
			continue;
		EXPECT_EQ(model.front(), list.front().StartTime);
		EXPECT_EQ(model.back(), list.back().StartTime);
		std::vector<u32> walked;
		for (const SVexelParticle& p : list)
			walked.push_back(p.StartTime);
		ASSERT_EQ(std::vector<u32>(model.begin(), model.end()), walked);
		for (size_t i = 0; i < model.size(); i += 97)
			EXPECT_EQ(model[i], list[i].StartTime) << i;
		// The raw span runs oldest first.
		EXPECT_EQ(model.back(), list.oldest()->StartTime);
		EXPECT_EQ(model.front(), (list.newestEnd() - 1)->StartTime);
		EXPECT_EQ(model.size(), static_cast<size_t>(list.newestEnd() - list.oldest()));
	}
	list.clear();
	EXPECT_TRUE(list.empty());
	EXPECT_EQ(list.begin(), list.end());
}

} // namespace
