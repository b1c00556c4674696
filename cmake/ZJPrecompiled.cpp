// The one source of the targets that only hold a tree's precompiled headers
// (cmake/ZJ.cmake); nothing links it.
