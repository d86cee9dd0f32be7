#pragma once

// The three ways the inspector shows an inspection.

#include <iosfwd>

namespace inspect {

struct Inspection;

// The report a person reads top to bottom.
void writeText(std::ostream& out, const Inspection& inspection);
// The same facts as one JSON document.
void writeJson(std::ostream& out, const Inspection& inspection);
// An SVG picture: one row per expanded bank, each stretch coloured by owner.
void writeBankMap(std::ostream& out, const Inspection& inspection);

} // namespace inspect
