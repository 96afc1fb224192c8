/*
 * Simulates a particle system on the CPU and draws it as camera-facing quads. OnAnimate records
 * the frame time, OnRegisterSceneNode then runs update, which emits new particles and steps the
 * living ones, and render fills one reused buffer from the list. Particles are kept in world space
 * once born, while the bounding box is turned back into node space for Irrlicht's culling.
 * Settings reach the node through setSettings, which clamps them, whether they come from
 * attributes or a document. The random generator may be shared with other nodes, so the number and
 * order of draws affect them too.
 */
#include "nodes/CVexelParticleSystemSceneNode.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CParkMillerRandom.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>

using namespace irr;

namespace prismora
{

namespace
{
// Bits of the flags word in the document payload, shared by writeData and readData; changing a
// value breaks stored documents. Fade-out with scaling is 1 + 4 = 5.
const s32 FLAG_FADE_OUT = 1;
const s32 FLAG_GRAVITY = 2;
const s32 FLAG_CHANGE_SCALE = 4;

//! A direction this close to zero in every component emits nothing visible: it is replaced.
const f32 ZERO_TOLERANCE = 0.000001f;
// Velocities are in units per millisecond: 0.03 moves a particle 30 units upwards in a second.
const core::vector3df DEFAULT_DIRECTION(0.0f, 0.03f, 0.0f);

//! Quads that 16-bit indices can address.
const u32 MAX_QUADS = 65536 / 4;

s32 clampInt(s32 value, s32 low, s32 high)
{
	return value < low ? low : (value > high ? high : value);
}

//! Milliseconds from start to now, never negative (the clock may have been set back).
f32 elapsedSince(u32 start, u32 now)
{
	// The unsigned difference read as signed survives a wrap of the clock: from 0xFFFFFFF0 to 0x10
	// is 32 ms.
	const s32 elapsed = static_cast<s32>(now - start);
	return elapsed > 0 ? static_cast<f32>(elapsed) : 0.0f;
}

// A matrix that cannot be inverted, such as one with a zero scale, gives all zeros. The elements
// have to be filled in because EM4CONST_NOTHING leaves them unset.
core::matrix4 inverseOrZero(const core::matrix4& m)
{
	core::matrix4 inverse(core::matrix4::EM4CONST_NOTHING);
	if (m.getInverse(inverse))
		return inverse;
	for (u32 i = 0; i < 16; ++i)
		inverse[i] = 0.0f;
	return inverse;
}
} // namespace

CVexelParticleSystemSceneNode::SSettings::SSettings()
	: Direction(DEFAULT_DIRECTION), MaxAngleDegrees(0), EmittArea(0, 0, 0), MinLifeTime(1000), MaxLifeTime(1200),
	  MaxParticles(200), MinParticlesPerSecond(10), MaxParticlesPerSecond(20), MinStartColor(0xFFFFFFFF),
	  MaxStartColor(0xFFFFFFFF), MinStartSize(5.0f, 5.0f), MaxStartSize(5.0f, 5.0f), FadeOut(false), FadeTime(1000),
	  FadeTargetColor(0x00000000), Gravity(false), GravityAffectingTime(1000), GravityForce(0.0f, -0.03f, 0.0f),
	  ChangeScale(false), ScaleToX(10.0f), ScaleToY(10.0f)
{
}

// Establishes the limits the simulation relies on: lifetimes of at least 1 ms, rates that are not
// negative, and no minimum lifetime or rate above its maximum, so their differences can be cast to
// unsigned.
void CVexelParticleSystemSceneNode::SSettings::clamp()
{
	if (Direction.equals(core::vector3df(0, 0, 0), ZERO_TOLERANCE))
		Direction = DEFAULT_DIRECTION;
	MaxLifeTime = clampInt(MaxLifeTime, 1, MAX_LIFE_TIME_LIMIT);
	MinLifeTime = clampInt(MinLifeTime, 1, MAX_LIFE_TIME_LIMIT);
	// The maximum wins a conflict: a minimum of 5000 with a maximum of 3000 gives 3000 for both.
	if (MinLifeTime > MaxLifeTime)
		MinLifeTime = MaxLifeTime;
	MaxParticles = clampInt(MaxParticles, 1, MAX_PARTICLES_LIMIT);
	MinParticlesPerSecond = clampInt(MinParticlesPerSecond, 0, MAX_RATE_LIMIT);
	MaxParticlesPerSecond = clampInt(MaxParticlesPerSecond, 0, MAX_RATE_LIMIT);
	if (MinParticlesPerSecond > MaxParticlesPerSecond)
		MinParticlesPerSecond = MaxParticlesPerSecond;
}

CVexelParticleSystemSceneNode::CVexelParticleSystemSceneNode(scene::ISceneNode* parent,
	scene::ISceneManager* manager, s32 id, const core::vector3df& position, CParkMillerRandom* random)
	: ISceneNode(parent, manager, id, position), Buffer(new scene::SMeshBuffer()), Random(random), FrameTime(0),
	  LastTime(0), EmitTimer(0), NormalQuads(0)
{
	Buffer->Material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
	Buffer->Material.Lighting = false;
	// The generator passed in comes first, then the scene's, then one of the node's own. The node
	// holds one reference in each case, so the destructor can drop it without asking where it came
	// from.
	if (!Random)
		Random = CParkMillerRandom::getSceneRandom(manager);
	if (Random)
		Random->grab();
	else
		Random = new CParkMillerRandom(); // no scene manager to share with: a sequence of its own
}

CVexelParticleSystemSceneNode::~CVexelParticleSystemSceneNode()
{
	Buffer->drop();
	Random->drop();
}

// Node and Payload are the same object seen through two interfaces. Only the header's id and
// position are used here; the reader is left where it stands, and the payload is read by readData.
SVexelCreatedNode CVexelParticleSystemSceneNode::createFromRecord(scene::ISceneNode* parent,
	scene::ISceneManager* manager, const SVexelNodeHeader& header, CVexelDeserializer* reader)
{
	CVexelParticleSystemSceneNode* node =
		new CVexelParticleSystemSceneNode(parent, manager, header.Id, header.Position);
	SVexelCreatedNode created = { node, node };
	return created;
}

// Living particles stay as they are; the next step applies the new effect settings to them as
// well.
void CVexelParticleSystemSceneNode::setSettings(const SSettings& settings)
{
	Settings = settings;
	Settings.clamp();
}

void CVexelParticleSystemSceneNode::setRandom(CParkMillerRandom* random)
{
	// Null is refused so that Random stays usable without checks in emit and the destructor.
	if (!random || random == Random)
		return;
	random->grab();
	Random->drop();
	Random = random;
}

void CVexelParticleSystemSceneNode::update(u32 now)
{
	// Zero means that no time has been seen yet. The first call only sets the clock, otherwise the
	// whole time since the clock's start would count as one step.
	if (LastTime == 0)
	{
		LastTime = now;
		return;
	}
	// A clock set back (a replay restarting, say) must not read as a 49-day step.
	const u32 dt = static_cast<s32>(now - LastTime) > 0 ? now - LastTime : 0;
	// Set before the visibility test, so an update call on a hidden node uses up its time instead
	// of saving it.
	LastTime = now;
	if (!IsVisible)
		return;
	// Births come first, so new particles already move by this step's dt.
	emit(now, dt);
	stepParticles(now, dt);
}

void CVexelParticleSystemSceneNode::emit(u32 now, u32 dt)
{
	const SSettings& s = Settings;
	// The rate is drawn anew in each call when the limits differ: 10 and 20 give 10 to 19. Equal
	// limits take no draw from the generator.
	const s32 rate = s.MinParticlesPerSecond == s.MaxParticlesPerSecond
		? s.MinParticlesPerSecond
		: s.MinParticlesPerSecond +
			static_cast<s32>(Random->nextBelow(static_cast<u32>(s.MaxParticlesPerSecond - s.MinParticlesPerSecond)));
	if (rate <= 0)
	{
		// Nothing is due at rate 0, and nothing gathers for a burst once the rate rises.
		EmitTimer = 0;
		return;
	}
	EmitTimer += dt;
	const f64 interval = 1000.0 / rate;
	// Nothing is born until more than one interval has gathered. At rate 20 the interval is 50 ms:
	// steps of 16 ms reach 64 in the fourth call, and 64 / 50 + 0.5 = 1.78 gives one particle. The
	// timer then restarts at 0 and the remaining 14 ms are dropped.
	if (!(interval < EmitTimer))
		return;
	s64 amount = static_cast<s64>(EmitTimer / interval + 0.5);
	EmitTimer = 0;
	// Signed, because lowering MaxParticles can leave more particles alive than allowed; the room
	// is then negative and nothing is born. The timer is cleared already, so blocked births do not
	// pile up.
	const s64 room = static_cast<s64>(s.MaxParticles) - static_cast<s64>(Particles.size());
	if (amount > room)
		amount = room;
	if (amount < 1)
		return;

	// rotateVect leaves out the translation but keeps the matrix's scale, so a larger node also
	// throws its particles faster.
	core::vector3df worldDirection = s.Direction;
	AbsoluteTransformation.rotateVect(worldDirection);
	// The sizes must be scaled at birth, since render draws with an identity world matrix.
	const f32 scale = AbsoluteTransformation[0];
	const bool pointEmitter = s.EmittArea.equals(core::vector3df(0, 0, 0), ZERO_TOLERANCE);
	// Deviation in whole degrees from −A to A − 1; the magnitude is kept where twice it fits 32 bits.
	const s64 angle = std::min<s64>(std::llabs(static_cast<s64>(s.MaxAngleDegrees)), 0x7FFFFFFF);
	const u32 lifeSpan = static_cast<u32>(s.MaxLifeTime - s.MinLifeTime);
	const bool sameSize = s.MinStartSize == s.MaxStartSize;

	for (s64 n = 0; n < amount; ++n)
	{
		SParticle p;
		core::vector3df local(0, 0, 0);
		if (!pointEmitter)
		{
			// A draw is reduced to the extent and centred: with extent 10, a draw of 23 gives 3 -
			// 5 = -2. A zero extent is skipped, as fmod by zero is not a number, and it takes no
			// draw.
			f32* component[3] = { &local.X, &local.Y, &local.Z };
			const f32 extent[3] = { s.EmittArea.X, s.EmittArea.Y, s.EmittArea.Z };
			for (u32 c = 0; c < 3; ++c)
				if (extent[c] != 0.0f)
					*component[c] =
						static_cast<f32>(fmod(static_cast<f64>(Random->next()), extent[c]) - extent[c] / 2.0);
		}

		p.Vector = worldDirection;
		if (angle != 0)
		{
			// Each plane gets its own draw; with a maximum of 30 the span is 60 and the deviations
			// run from -30 to 29. The order of the three rotations matters, as they do not
			// commute.
			const u32 span = static_cast<u32>(2 * angle);
			p.Vector.rotateXYBy(static_cast<f64>(static_cast<s64>(Random->nextBelow(span)) - angle));
			p.Vector.rotateYZBy(static_cast<f64>(static_cast<s64>(Random->nextBelow(span)) - angle));
			p.Vector.rotateXZBy(static_cast<f64>(static_cast<s64>(Random->nextBelow(span)) - angle));
		}

		p.StartTime = now;
		// The shortest life plus a draw below the span: the default limits of 1000 and 1200 give
		// 1000 to 1199 ms.
		p.EndTime = now + static_cast<u32>(s.MinLifeTime);
		if (lifeSpan != 0)
			p.EndTime += Random->nextBelow(lifeSpan);

		// Weights run from 0 to 0.99. Irrlicht's interpolation returns the other colour at 0, so
		// weight 0 is MaxStartColor and higher weights approach MinStartColor; the size below
		// follows the same direction.
		const f32 colorWeight = Random->nextBelow(100) / 100.0f;
		p.Color = s.MinStartColor.getInterpolated(s.MaxStartColor, colorWeight);

		if (sameSize)
			p.Size = s.MinStartSize;
		else
		{
			const f32 sizeWeight = Random->nextBelow(100) / 100.0f;
			p.Size = s.MaxStartSize * (1.0f - sizeWeight) + s.MinStartSize * sizeWeight;
		}
		p.Size *= scale;

		// The effects compute from these start values instead of from the last frame's result, so
		// they do not accumulate and depend on age alone.
		p.StartColor = p.Color;
		p.StartVector = p.Vector;
		p.StartSize = p.Size;
		// The position is fixed in world space here; moving the node later does not drag its
		// living particles along.
		p.Pos = local;
		AbsoluteTransformation.transformVect(p.Pos);
		// The last one made comes first.
		Particles.addNewest() = p;
	}
}

void CVexelParticleSystemSceneNode::stepParticles(u32 now, u32 dt)
{
	// Effects, then movement and removal, each per particle: one pass gives what three effect passes
	// and a movement pass would, without walking the particles four times.
	// Everything the loop reads is a local: stores to the particles cannot alias it, so it stays in
	// registers.
	const SSettings& s = Settings;
	const bool fade = s.FadeOut && s.FadeTime > 0;
	const u32 fadeTime = fade ? static_cast<u32>(s.FadeTime) : 0;
	const video::SColor fadeTarget = s.FadeTargetColor;
	const bool gravity = s.Gravity;
	const s32 gravityTime = s.GravityAffectingTime;
	// The force is scaled component by component with the matrix diagonal and not turned like the
	// direction: an unrotated node at scale 2 makes -0.03 into -0.06.
	const core::vector3df force(s.GravityForce.X * AbsoluteTransformation[0],
		s.GravityForce.Y * AbsoluteTransformation[5], s.GravityForce.Z * AbsoluteTransformation[10]);
	const bool changeScale = s.ChangeScale;
	const f32 scaleToX = s.ScaleToX;
	const f32 scaleToY = s.ScaleToY;
	const f32 scale = AbsoluteTransformation[0];
	const f32 step = static_cast<f32>(dt);

	// Starting from the node's position keeps the box valid even when no particle survives.
	core::aabbox3df box(AbsoluteTransformation.getTranslation());
	// From the newest to the oldest, survivors moving towards the newest end over the dead, so the order
	// stays; the oldest die first, so usually nothing moves and the dead leave from the start.
	SParticle* const oldest = Particles.oldest();
	// kept marks the start of the survivors, which are packed against the newest end. With A, B, C
	// from oldest to newest and B dead, C stays, A is copied into B's slot, and kept - oldest is
	// 1, so one slot leaves at the start.
	SParticle* kept = Particles.newestEnd();
	for (SParticle* p = kept; p != oldest;)
	{
		--p;
		if (fade)
		{
			// For a particle past its end this wraps to a huge number and the fade is skipped; it
			// is removed below anyway. With a fade time of 1000 and 250 ms left, the colour is a
			// quarter StartColor and three quarters target.
			const u32 remaining = p->EndTime - now;
			if (remaining < fadeTime)
				p->Color = p->StartColor.getInterpolated(fadeTarget, static_cast<f32>(remaining) / fadeTime);
		}
		if (gravity)
		{
			// No affecting time: the force applies in full at once. Past it the quotient would clamp to 1,
			// so it is not computed.
			const s32 age = static_cast<s32>(now - p->StartTime);
			const f32 d = gravityTime > 0 && age < gravityTime
				? core::clamp((age > 0 ? static_cast<f32>(age) : 0.0f) / gravityTime, 0.0f, 1.0f)
				: 1.0f;
			// Velocity is blended towards the force, not accelerated by it: at age 250 of 1000 it
			// is 0.75 of the start velocity plus 0.25 of the force, and from 1000 on it is the
			// force itself.
			p->Vector = p->StartVector * (1.0f - d) + force * d;
		}
		if (changeScale)
		{
			// Growth follows the share of the particle's own life that has passed. From size 5
			// with ScaleToX 10 and scale 1, the width is 10 at half its life and 15 at the end.
			const u32 span = p->EndTime - p->StartTime;
			const f32 f = span != 0 ? elapsedSince(p->StartTime, now) / span : 1.0f;
			p->Size = p->StartSize + core::dimension2df(scaleToX * f * scale, scaleToY * f * scale);
		}

		// A particle whose EndTime equals now still lives through this step.
		if (p->EndTime < now)
			continue;
		p->Pos += p->Vector * step;
		box.addInternalPoint(p->Pos);
		if (--kept != p)
			*kept = *p;
	}
	Particles.dropOldest(static_cast<size_t>(kept - oldest));

	// The box so far holds only centres, so it is widened on each side, by 2.5 for a width of 5.
	// The absolute value keeps a negative width from shrinking it.
	const f32 grow = fabsf(s.MaxStartSize.Width) / 2.0f;
	box.MinEdge -= core::vector3df(grow, grow, grow);
	box.MaxEdge += core::vector3df(grow, grow, grow);
	// Irrlicht applies the node's transformation to its box again when culling, so the world-space
	// box has to be taken back into node space.
	inverseOrZero(AbsoluteTransformation).transformBoxEx(box);
	Buffer->BoundingBox = box;
}

void CVexelParticleSystemSceneNode::OnAnimate(u32 timeMs)
{
	// Only the time is stored here. The simulation waits for registration, when animators and
	// parents have already placed the node for this frame.
	FrameTime = timeMs;
	ISceneNode::OnAnimate(timeMs);
}

void CVexelParticleSystemSceneNode::OnRegisterSceneNode()
{
	if (IsVisible)
	{
		// Has to precede the registration, which culls by the box that this step computes. A
		// system without particles is not registered at all.
		update(FrameTime);
		if (!Particles.empty() && SceneManager)
			SceneManager->registerNodeForRendering(this, scene::ESNRP_AUTOMATIC);
	}
	ISceneNode::OnRegisterSceneNode();
}

// Grows the buffer and never shrinks it. Texture coordinates and indices are written once per quad
// here, so render only has to fill in positions, normals and colours.
void CVexelParticleSystemSceneNode::ensureBufferSize(u32 quads)
{
	const u32 have = Buffer->Vertices.size() / 4;
	if (quads <= have)
		return;
	// Doubling keeps a system that fills up from copying its whole buffer every frame.
	const u32 room = core::min_(core::max_(quads, 2 * have), MAX_QUADS);
	Buffer->Vertices.reallocate(room * 4);
	Buffer->Indices.reallocate(room * 6);
	const core::vector2df textureCoordinates[4] = { core::vector2df(0, 0), core::vector2df(0, 1),
		core::vector2df(1, 1), core::vector2df(1, 0) };
	for (u32 q = have; q < room; ++q)
	{
		for (u32 i = 0; i < 4; ++i)
		{
			video::S3DVertex vertex;
			vertex.TCoords = textureCoordinates[i];
			Buffer->Vertices.push_back(vertex);
		}
		// Quad 1 starts at vertex 4 and gets the indices 4, 6, 5 and 4, 7, 6. The last possible
		// quad, 16383, ends at vertex 65535, the highest a 16-bit index can name.
		const u16 b = static_cast<u16>(q * 4);
		const u16 quad[6] = { b, static_cast<u16>(b + 2), static_cast<u16>(b + 1), b, static_cast<u16>(b + 3),
			static_cast<u16>(b + 2) };
		for (u32 i = 0; i < 6; ++i)
			Buffer->Indices.push_back(quad[i]);
	}
}

void CVexelParticleSystemSceneNode::render()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : 0;
	if (!driver || !camera || Particles.empty())
		return;

	// Above the limit the oldest particles are left out, as the quads are filled from the newest
	// on.
	const u32 quads = static_cast<u32>(std::min<size_t>(Particles.size(), MAX_QUADS));
	ensureBufferSize(quads);
	const core::matrix4& view = camera->getViewMatrix();
	// The view matrix holds the camera's axes in world space: right, up and, negated, the
	// direction back to the viewer. Quads built on them face the camera without a matrix of their
	// own.
	const core::vector3df right(view[0], view[4], view[8]);
	const core::vector3df up(view[1], view[5], view[9]);
	const core::vector3df normal(-view[2], -view[6], -view[10]);
	// Taken after ensureBufferSize, which may move the vertices.
	video::S3DVertex* vertices = Buffer->Vertices.pointer();
	// Normals only change with the camera; the buffer keeps what it was given.
	if (normal.X != QuadNormal.X || normal.Y != QuadNormal.Y || normal.Z != QuadNormal.Z)
	{
		QuadNormal = normal;
		NormalQuads = 0;
	}
	// NormalQuads counts the leading quads that already hold the current normal. Going from 100 to
	// 120 quads under an unmoved camera writes vertices 400 to 479 only.
	for (u32 v = NormalQuads * 4; v < quads * 4; ++v)
		vertices[v].Normal = normal;
	NormalQuads = core::max_(NormalQuads, quads);
	// Quad 0 is the newest particle.
	const SParticle* p = Particles.newestEnd();
	for (video::S3DVertex* quad = vertices; quad != vertices + 4 * quads; quad += 4)
	{
		--p;
		const core::vector3df horizontal = right * (0.5f * p->Size.Width);
		const core::vector3df vertical = up * (-0.5f * p->Size.Height);
		// The corners run lower right, upper right, upper left, lower left as the camera sees
		// them. This order has to match the texture coordinates and indices set in
		// ensureBufferSize.
		quad[0].Pos = p->Pos + horizontal + vertical;
		quad[1].Pos = p->Pos + horizontal - vertical;
		quad[2].Pos = p->Pos - horizontal - vertical;
		quad[3].Pos = p->Pos - horizontal + vertical;
		quad[0].Color = quad[1].Color = quad[2].Color = quad[3].Color = p->Color;
	}

	// Positions are in world space already.
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	driver->setMaterial(Buffer->Material);
	// Only the quads in use are drawn, two triangles each; the buffer may hold more from a fuller
	// frame.
	driver->drawVertexPrimitiveList(vertices, quads * 4, Buffer->Indices.const_pointer(), quads * 2,
		video::EVT_STANDARD, scene::EPT_TRIANGLES, video::EIT_16BIT);
}

// In node space, as of the last particle step; it does not follow changes made between steps.
const core::aabbox3d<f32>& CVexelParticleSystemSceneNode::getBoundingBox() const
{
	return Buffer->BoundingBox;
}

video::SMaterial& CVexelParticleSystemSceneNode::getMaterial(u32 i)
{
	if (i == 0)
		return Buffer->Material;
	// Reset on each such call, so what a caller wrote to it does not carry over to the next.
	Scratch = video::SMaterial();
	return Scratch;
}

scene::ESCENE_NODE_TYPE CVexelParticleSystemSceneNode::getType() const
{
	return static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_PARTICLE_SYSTEM);
}

// Copies the material and settings but not the living particles, so the copy starts empty with its
// own clock. The settings are within their limits already and need no clamping.
scene::ISceneNode* CVexelParticleSystemSceneNode::clone(scene::ISceneNode* newParent,
	scene::ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	// A copy in another scene draws from that scene's generator.
	CVexelParticleSystemSceneNode* copy = new CVexelParticleSystemSceneNode(newParent, newManager, ID,
		RelativeTranslation, newManager == SceneManager ? Random : 0);
	copy->cloneMembers(this, newManager);
	copy->Buffer->Material = Buffer->Material;
	copy->Settings = Settings;
	// The parent holds a reference to the copy, so the creator's one is given up; without a parent
	// the caller owns the returned reference.
	if (newParent)
		copy->drop();
	return copy;
}

void CVexelParticleSystemSceneNode::serializeAttributes(io::IAttributes* out,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	const SSettings& s = Settings;
	CVexelNodeAttributes::writeCommon(this, out);
	out->addVector3d("Direction", s.Direction);
	out->addInt("MaxAngleDegrees", s.MaxAngleDegrees);
	out->addVector3d("EmittArea", s.EmittArea);
	out->addInt("MinLifeTime", s.MinLifeTime);
	out->addInt("MaxLifeTime", s.MaxLifeTime);
	out->addInt("MaxParticles", s.MaxParticles);
	out->addInt("MinParticlesPerSecond", s.MinParticlesPerSecond);
	out->addInt("MaxParticlesPerSecond", s.MaxParticlesPerSecond);
	out->addColor("MinStartColor", s.MinStartColor);
	out->addColor("MaxStartColor", s.MaxStartColor);
	out->addFloat("MinStartSize.X", s.MinStartSize.Width);
	out->addFloat("MinStartSize.Y", s.MinStartSize.Height);
	out->addFloat("MaxStartSize.X", s.MaxStartSize.Width);
	out->addFloat("MaxStartSize.Y", s.MaxStartSize.Height);
	// Each group's values are there (with every state's attributes) while it is off, too.
	const bool every = CVexelNodeAttributes::showsEveryField(options);
	out->addBool("FadeOut", s.FadeOut);
	if (s.FadeOut || every)
	{
		out->addInt("FadeTime", s.FadeTime);
		out->addColor("FadeTargetColor", s.FadeTargetColor);
		// The alpha is also shown as a number of its own; deserializeAttributes decides which of
		// the two counts.
		out->addInt("FadeTargetAlpha", static_cast<s32>(s.FadeTargetColor.getAlpha()));
	}
	out->addBool("Gravity", s.Gravity);
	if (s.Gravity || every)
	{
		out->addInt("GravityAffectingTime", s.GravityAffectingTime);
		out->addVector3d("GravityForce", s.GravityForce);
	}
	out->addBool("ChangeScale", s.ChangeScale);
	if (s.ChangeScale || every)
	{
		out->addFloat("ScaleToX", s.ScaleToX);
		out->addFloat("ScaleToY", s.ScaleToY);
	}
}

// Edits a copy and hands it to setSettings at the end, so the node takes the clamped values in one
// go. The fields outside the three effect groups are read without an existence check and have to
// be in the set. An effect that is off keeps its stored values, even if the set holds others.
void CVexelParticleSystemSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	CVexelNodeAttributes::readCommon(this, in);
	SSettings s = Settings;
	s.Direction = in->getAttributeAsVector3d("Direction");
	s.MaxAngleDegrees = in->getAttributeAsInt("MaxAngleDegrees");
	s.EmittArea = in->getAttributeAsVector3d("EmittArea");
	s.MinLifeTime = in->getAttributeAsInt("MinLifeTime");
	s.MaxLifeTime = in->getAttributeAsInt("MaxLifeTime");
	s.MaxParticles = in->getAttributeAsInt("MaxParticles");
	s.MinParticlesPerSecond = in->getAttributeAsInt("MinParticlesPerSecond");
	s.MaxParticlesPerSecond = in->getAttributeAsInt("MaxParticlesPerSecond");
	s.MinStartColor = in->getAttributeAsColor("MinStartColor");
	s.MaxStartColor = in->getAttributeAsColor("MaxStartColor");
	s.MinStartSize.Width = in->getAttributeAsFloat("MinStartSize.X");
	s.MinStartSize.Height = in->getAttributeAsFloat("MinStartSize.Y");
	s.MaxStartSize.Width = in->getAttributeAsFloat("MaxStartSize.X");
	s.MaxStartSize.Height = in->getAttributeAsFloat("MaxStartSize.Y");

	s.FadeOut = in->getAttributeAsBool("FadeOut");
	if (s.FadeOut)
	{
		if (in->existsAttribute("FadeTime"))
			s.FadeTime = in->getAttributeAsInt("FadeTime");
		if (in->existsAttribute("FadeTargetColor"))
			s.FadeTargetColor = in->getAttributeAsColor("FadeTargetColor");
		// Every property write re-sends "FadeTargetAlpha" as written: applied each time it would undo
		// a new alpha given with "FadeTargetColor". Only an alpha that differs from ours replaces it.
		if (in->existsAttribute("FadeTargetAlpha"))
		{
			const u32 alpha = static_cast<u32>(clampInt(in->getAttributeAsInt("FadeTargetAlpha"), 0, 255));
			// Compared with the alpha from before this call, not the colour just read. If it was
			// 0, a new colour with alpha 128 and a re-sent 0 keeps 128, while a given 200 replaces
			// it.
			if (alpha != Settings.FadeTargetColor.getAlpha())
				s.FadeTargetColor.setAlpha(alpha);
		}
	}
	s.Gravity = in->getAttributeAsBool("Gravity");
	if (s.Gravity)
	{
		if (in->existsAttribute("GravityAffectingTime"))
			s.GravityAffectingTime = in->getAttributeAsInt("GravityAffectingTime");
		if (in->existsAttribute("GravityForce"))
			s.GravityForce = in->getAttributeAsVector3d("GravityForce");
	}
	s.ChangeScale = in->getAttributeAsBool("ChangeScale");
	if (s.ChangeScale)
	{
		if (in->existsAttribute("ScaleToX"))
			s.ScaleToX = in->getAttributeAsFloat("ScaleToX");
		if (in->existsAttribute("ScaleToY"))
			s.ScaleToY = in->getAttributeAsFloat("ScaleToY");
	}
	setSettings(s);
}

// The payload carries no names, so order and types have to mirror readData exactly. The flags come
// before the optional groups because they tell the reader which of them follow.
void CVexelParticleSystemSceneNode::writeData(CVexelSerializer* writer) const
{
	const SSettings& s = Settings;
	writer->writeVector3(s.Direction);
	writer->writeInt(s.MaxAngleDegrees);
	writer->writeVector3(s.EmittArea);
	writer->writeInt(s.MinLifeTime);
	writer->writeInt(s.MaxLifeTime);
	writer->writeInt(s.MaxParticles);
	writer->writeInt(s.MinParticlesPerSecond);
	writer->writeInt(s.MaxParticlesPerSecond);
	writer->writeColor(s.MinStartColor);
	writer->writeColor(s.MaxStartColor);
	writer->writeFloat(s.MinStartSize.Width);
	writer->writeFloat(s.MinStartSize.Height);
	writer->writeFloat(s.MaxStartSize.Width);
	writer->writeFloat(s.MaxStartSize.Height);
	s32 flags = 0;
	if (s.FadeOut)
		flags |= FLAG_FADE_OUT;
	if (s.Gravity)
		flags |= FLAG_GRAVITY;
	if (s.ChangeScale)
		flags |= FLAG_CHANGE_SCALE;
	writer->writeInt(flags);
	if (s.FadeOut)
	{
		writer->writeInt(s.FadeTime);
		writer->writeColor(s.FadeTargetColor);
	}
	if (s.Gravity)
	{
		writer->writeInt(s.GravityAffectingTime);
		writer->writeVector3(s.GravityForce);
	}
	if (s.ChangeScale)
	{
		writer->writeFloat(s.ScaleToX);
		writer->writeFloat(s.ScaleToY);
	}
}

void CVexelParticleSystemSceneNode::readData(CVexelDeserializer* reader)
{
	// Starting from the current settings gives the groups missing from the record their present
	// values.
	SSettings s = Settings;
	s.Direction = reader->readVector3();
	s.MaxAngleDegrees = reader->readInt();
	s.EmittArea = reader->readVector3();
	s.MinLifeTime = reader->readInt();
	s.MaxLifeTime = reader->readInt();
	s.MaxParticles = reader->readInt();
	s.MinParticlesPerSecond = reader->readInt();
	s.MaxParticlesPerSecond = reader->readInt();
	s.MinStartColor = reader->readColor();
	s.MaxStartColor = reader->readColor();
	s.MinStartSize.Width = reader->readFloat();
	s.MinStartSize.Height = reader->readFloat();
	s.MaxStartSize.Width = reader->readFloat();
	s.MaxStartSize.Height = reader->readFloat();
	const s32 flags = reader->readInt();
	// A clear flag switches its effect off and keeps the effect's other fields.
	s.FadeOut = (flags & FLAG_FADE_OUT) != 0;
	s.Gravity = (flags & FLAG_GRAVITY) != 0;
	s.ChangeScale = (flags & FLAG_CHANGE_SCALE) != 0;
	// The groups are read in the order writeData writes them; a group whose flag is clear takes no
	// bytes, so reading it anyway would shift what follows.
	if (s.FadeOut)
	{
		s.FadeTime = reader->readInt();
		s.FadeTargetColor = reader->readColor();
	}
	if (s.Gravity)
	{
		s.GravityAffectingTime = reader->readInt();
		s.GravityForce = reader->readVector3();
	}
	if (s.ChangeScale)
	{
		s.ScaleToX = reader->readFloat();
		s.ScaleToY = reader->readFloat();
	}
	// Document values get the property reader's limits: the rate divides, the count sizes buffers.
	setSettings(s);
}

} // namespace prismora
