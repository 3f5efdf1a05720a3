#include "ExpatDocument.h"

#include "TextSniff.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace plist {
namespace Format {

ExpatDocument::Handler::~Handler() = default;

namespace {

/* expat may still deliver a few events after it was asked to stop (the end
 * of an empty element whose start was refused): once stopped, none reaches
 * the handler, whose state may no longer match them. */
struct Session {
    XML_Parser parser;
    ExpatDocument::Handler *handler;
    std::string refusal;
    bool stopped;
};

void Stop(Session *session)
{
    session->stopped = true;
    XML_StopParser(session->parser, XML_FALSE);
}

void Refuse(Session *session, std::string const &message)
{
    if (!session->stopped) {
        session->refusal = message;
        Stop(session);
    }
}

void XMLCALL StartElement(void *data, XML_Char const *name, XML_Char const **attributes)
{
    auto session = static_cast<Session *>(data);
    if (!session->stopped && !session->handler->startElement(name, attributes)) {
        Stop(session);
    }
}

void XMLCALL EndElement(void *data, XML_Char const *name)
{
    auto session = static_cast<Session *>(data);
    if (!session->stopped && !session->handler->endElement(name)) {
        Stop(session);
    }
}

void XMLCALL CharacterData(void *data, XML_Char const *text, int length)
{
    auto session = static_cast<Session *>(data);
    if (!session->stopped && !session->handler->text(text, size_t(length))) {
        Stop(session);
    }
}

void XMLCALL EntityDeclaration(void *data, XML_Char const *name, int, XML_Char const *, int, XML_Char const *,
    XML_Char const *, XML_Char const *, XML_Char const *)
{
    Refuse(static_cast<Session *>(data), std::string("entity declarations are not allowed (entity \"") + name + "\")");
}

void XMLCALL SkippedEntity(void *data, XML_Char const *name, int)
{
    Refuse(static_cast<Session *>(data), std::string("undefined entity \"") + name + "\"");
}

struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}

bool ExpatDocument::Parse(std::vector<uint8_t> const &contents, Handler *handler, std::string *error)
{
    /* Text with a byte-order mark or in a wide encoding is converted here, so
     * expat only ever sees UTF-8 from us; plain 8-bit text goes in as it is
     * and its encoding declaration is honoured. */
    TextSniff::Detected detected = TextSniff::DetectEncoding(contents);
    std::string decoded;
    char const *bytes = reinterpret_cast<char const *>(contents.data());
    size_t size = contents.size();
    bool forceUTF8 = false;
    if (detected.marked) {
        ext::optional<std::string> text = Encodings::Decode(contents, detected.encoding);
        if (!text) {
            *error = "invalid text encoding";
            return false;
        }
        decoded = std::move(*text);
        bytes = decoded.data();
        size = decoded.size();
        forceUTF8 = true;
    }

    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(forceUTF8 ? "UTF-8" : nullptr));
    if (parser == nullptr) {
        *error = "out of memory";
        return false;
    }
    Session session { parser.get(), handler, std::string(), false };
    XML_SetUserData(parser.get(), &session);
    XML_SetElementHandler(parser.get(), StartElement, EndElement);
    XML_SetCharacterDataHandler(parser.get(), CharacterData);
    XML_SetEntityDeclHandler(parser.get(), EntityDeclaration);
    XML_SetSkippedEntityHandler(parser.get(), SkippedEntity);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    /* expat copies what it is given into a buffer of its own: modest
     * pieces keep that buffer small and warm instead of doubling the
     * document in memory. */
    size_t const piece = size_t(256) << 10;
    size_t offset = 0;
    do {
        size_t length = std::min(piece, size - offset);
        bool final = (offset + length == size);
        if (XML_Parse(parser.get(), bytes + offset, int(length), final ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            std::string message;
            if (!session.refusal.empty()) {
                message = session.refusal;
            } else if (!handler->error.empty()) {
                message = handler->error;
            } else {
                message = XML_ErrorString(XML_GetErrorCode(parser.get()));
            }
            *error = "line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " + message;
            return false;
        }
        offset += length;
    } while (offset < size);
    return true;
}

}
}
