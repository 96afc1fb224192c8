#ifndef PRISMORA_SCRIPT_PRELUDE_H
#define PRISMORA_SCRIPT_PRELUDE_H

namespace prismora
{

//! Script text every engine runs before its natives exist: the vector class natives return, and the
//! generator rewritten `for each` loops take their values from (see CScriptSourceRewriter::EACH_VALUES).
/** The generator reads each value when the loop reaches its key, as the older loop did, and is neither
enumerable nor writable, so scripts listing or assigning globals do not meet it. */
const char* const SCRIPT_PRELUDE =
	"function vector3d(_x, _y, _z) {\n"
	"  if (_x === null) { this.x = 0; this.y = 0; this.z = 0; }\n"
	"  else { this.x = _x; this.y = _y; this.z = _z; }\n"
	"}\n"
	"vector3d.prototype.add = function(other) {\n"
	"  return new vector3d(this.x + other.x, this.y + other.y, this.z + other.z);\n"
	"};\n"
	"vector3d.prototype.substract = function(other) {\n"
	"  return new vector3d(this.x - other.x, this.y - other.y, this.z - other.z);\n"
	"};\n"
	"vector3d.prototype.getLength = function() {\n"
	"  return Math.sqrt(this.x * this.x + this.y * this.y + this.z * this.z);\n"
	"};\n"
	"vector3d.prototype.normalize = function() {\n"
	"  var length = Math.sqrt(this.x * this.x + this.y * this.y + this.z * this.z);\n"
	"  if (length != 0) { this.x /= length; this.y /= length; this.z /= length; }\n"
	"};\n"
	"vector3d.prototype.toString = function() {\n"
	"  return \"(\" + this.x + \", \" + this.y + \", \" + this.z + \")\";\n"
	"};\n"
	"Object.defineProperty(this, \"__prismoraEachValues\", { value: function* (object) {\n"
	"  for (var key in object) yield object[key];\n"
	"} });\n";

} // namespace prismora

#endif
