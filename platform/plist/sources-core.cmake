# Value tree, ASCII encoding, format dispatch and the key reader.
set(PLIST_CORE_SOURCES
    src/Object.cpp
    src/CompactString.cpp
    src/StringInterner.cpp
    src/Scalars.cpp
    src/Array.cpp
    src/Dictionary.cpp
    src/Unpack.cpp
    src/Seen.cpp
    src/ASCII.cpp
    src/ASCIIParser.cpp
    src/ASCIIWriter.cpp
    src/Any.cpp
)
set(PLIST_CORE_TESTS
    tests/ValueTreeTests.cpp
    tests/CompactStringTests.cpp
    tests/UnpackTests.cpp
    tests/ASCIIReaderTests.cpp
    tests/ASCIIWriterTests.cpp
    tests/AnyTests.cpp
    tests/CorpusASCIITests.cpp
)
list(APPEND PLIST_FUZZERS
    plist_ascii_fuzzer
    plist_any_fuzzer
)
