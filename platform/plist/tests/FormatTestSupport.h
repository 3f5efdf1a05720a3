/*
 * Helpers for the format tests: conversion between strings and byte vectors, file reading, and
 * builders for value trees. Entry, Dict and List nest, each taking over the values passed to it,
 * so a whole expected tree can be written as one expression.
 */
#ifndef plist_tests_FormatTestSupport_h
#define plist_tests_FormatTestSupport_h

#include <plist/plist.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace plist {
namespace testing {

/* A literal passed here becomes a std::string first and so ends at its first NUL; text with a NUL
   inside needs a string built with an explicit length. */
inline std::vector<uint8_t> Bytes(std::string const &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline std::string Text(std::vector<uint8_t> const &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

/* A file that cannot be opened gives an empty vector and no error, so the failure first shows in
   the caller's checks. */
inline std::vector<uint8_t> ReadFile(std::string const &path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

/* Small builders so expected trees read like the documents they mirror. */
inline std::unique_ptr<Dictionary> Dict(std::vector<std::pair<std::string, std::unique_ptr<Object>>> entries)
{
    std::unique_ptr<Dictionary> result = Dictionary::New();
    for (auto &entry : entries) {
        result->set(entry.first, std::move(entry.second));
    }
    return result;
}

/* The fold over the comma operator runs from left to right, so keys are set in the order of the
   arguments. This form takes temporaries such as the results of Entry; the vector form above
   serves lists built at run time. */
template<typename... T>
std::unique_ptr<Dictionary> Dict(std::pair<std::string, T> &&...entries)
{
    std::unique_ptr<Dictionary> result = Dictionary::New();
    (result->set(entries.first, std::move(entries.second)), ...);
    return result;
}

/* Takes values of different types in one call and moves temporaries into the array. With no
   arguments it gives an empty array. */
template<typename... T>
std::unique_ptr<Array> List(T &&...values)
{
    std::unique_ptr<Array> result = Array::New();
    (result->append(std::forward<T>(values)), ...);
    return result;
}

/* Turns a pointer to any value type into one to Object, so entries with different values share one
   pair type and can go into one vector. */
inline std::pair<std::string, std::unique_ptr<Object>> Entry(std::string key, std::unique_ptr<Object> value)
{
    return std::make_pair(std::move(key), std::move(value));
}

/* A tree holding every value type the XML and binary formats share. */
std::unique_ptr<Dictionary> RichTree();
/* The part of it JSON can hold. */
std::unique_ptr<Dictionary> JSONTree();

}
}

#endif
