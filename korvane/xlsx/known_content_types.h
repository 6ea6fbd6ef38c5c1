// The content types that the program knows for a package's parts, by the
// relationship that names a part or by the part's extension, and the
// content-type list made from them for a package that has no usable one.
#pragma once

#include <string_view>

#include "korvane/xlsx/content_types.h"
#include "korvane/xlsx/package.h"

namespace korvane::xlsx {

// The content type of a part that a relationship of this type names; empty
// when the type is not one the program knows.
std::string_view content_type_for_relationship(std::string_view relationship_type);

// The content type of a part by its extension (without the dot, any case);
// empty when unknown.
std::string_view content_type_for_extension(std::string_view extension);

// Fills list, which holds the defaults of every package, with what the
// package's parts show: a default for each extension of the package that is
// known, and an override for each part that an internal relationship of a
// readable relationships part names, where the relationship's type is known.
void add_known_content_types(const Package& package, ContentTypes& list);

}  // namespace korvane::xlsx
