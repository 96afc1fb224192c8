#ifndef PRISMORA_C_VEXEL_PATH_SCENE_NODE_H
#define PRISMORA_C_VEXEL_PATH_SCENE_NODE_H

#include "nodes/CVexelNodeFactory.h"
#include "nodes/IVexelSerializationSupport.h"

#include <irrlicht.h>

namespace prismora
{

//! An ordered list of points with a Catmull–Rom curve through them ("fpth"); nodes follow it.
/** Points are in the node's local space. The node draws only as debug data. */
class CVexelPathSceneNode : public irr::scene::ISceneNode, public IVexelSerializationSupport
{
public:
	//! This node has no materials: every index gives a scratch material of its own, reset on each call,
	//! so a writer never changes the engine's shared default material.
	irr::video::SMaterial& getMaterial(irr::u32 i) override;
	//! Points (0, 0, 0), (10, 5, 5), (20, 0, 0), tightness 0.5, open.
	CVexelPathSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id,
		const irr::core::vector3df& position = irr::core::vector3df(0, 0, 0));

	//! Creation row of the node factory: header position.
	static SVexelCreatedNode createFromRecord(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);

	//! Number of points.
	irr::u32 getPointCount() const { return Points.size(); }
	//! Point i in world space (the node's absolute transformation applied); (0, 0, 0) out of range.
	irr::core::vector3df getPoint(irr::u32 i) const;
	//! The points in local space.
	const irr::core::array<irr::core::vector3df>& getPoints() const { return Points; }
	//! Replaces the points; the box stays until recalculateBoundingBox.
	void setPoints(const irr::core::array<irr::core::vector3df>& points) { Points = points; }
	void addPoint(const irr::core::vector3df& point) { Points.push_back(point); }

	//! The curve at parameter t: 0 is the first point, 1 the last one (open) or the first again (closed,
	//! where t is not limited and wraps). World space unless localSpace. (0, 0, 0), never transformed,
	//! for fewer than two points.
	irr::core::vector3df getPathPoint(irr::f32 t, bool localSpace = false) const;
	//! Box through all points; (−1, −1, −1) to (1, 1, 1) without points.
	void recalculateBoundingBox();

	irr::f32 getTightness() const { return Tightness; }
	void setTightness(irr::f32 tightness) { Tightness = tightness; }
	bool isClosedCircle() const { return IsClosedCircle; }
	void setClosedCircle(bool closed) { IsClosedCircle = closed; }
	void setBoundingBox(const irr::core::aabbox3df& box) { Box = box; }

	// ISceneNode
	//! Registers only when debug data is shown.
	void OnRegisterSceneNode() override;
	void render() override;
	const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return Box; }
	irr::scene::ESCENE_NODE_TYPE getType() const override;
	irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0) override;
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

private:
	//! Point index i, wrapped (closed) or clamped (open) into the list.
	const irr::core::vector3df& controlPoint(irr::s64 i) const;

	irr::core::aabbox3df Box;
	irr::f32 Tightness;
	bool IsClosedCircle;
	irr::core::array<irr::core::vector3df> Points;
	irr::video::SMaterial ScratchMaterial;
};

} // namespace prismora

#endif
