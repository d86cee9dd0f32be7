#include "inspect/inspection.h"
#include "inspect/reports.h"
#include "inspect/rules.h"

#include <ostream>

namespace inspect {
namespace {

// Writes one JSON document: values, arrays and objects, the commas between
// them, and strings escaped. Numbers are plain decimal integers.
class Json {
  public:
    explicit Json(std::ostream& out) : out_(out) {}

    Json& key(std::string_view name) {
        separate();
        string(name);
        out_ << ':';
        afterKey_ = true;
        return *this;
    }
    Json& value(std::int64_t number) {
        separate();
        out_ << number;
        return *this;
    }
    Json& value(bool flag) {
        separate();
        out_ << (flag ? "true" : "false");
        return *this;
    }
    Json& value(std::string_view text) {
        separate();
        string(text);
        return *this;
    }
    Json& null() {
        separate();
        out_ << "null";
        return *this;
    }
    Json& open(char bracket) {
        separate();
        out_ << bracket;
        first_ = true;
        return *this;
    }
    Json& close(char bracket) {
        out_ << bracket;
        first_ = false;
        return *this;
    }

  private:
    void separate() {
        if (afterKey_)
            afterKey_ = false;
        else if (!first_)
            out_ << ',';
        first_ = false;
    }
    void string(std::string_view text) {
        out_ << '"';
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\')
                out_ << '\\' << c;
            else if (byte < 0x20)
                out_ << "\\u00"
                     << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
            else
                out_ << c;
        }
        out_ << '"';
    }

    std::ostream& out_;
    bool first_ = true;
    bool afterKey_ = false;
};

void location(Json& json, const RomLocation& at) {
    json.open('{');
    json.key("fileOffset").value(std::int64_t{at.fileOffset});
    json.key("bank").value(std::int64_t{at.bank});
    json.key("address").value(std::int64_t{at.address});
    json.close('}');
}

void bytes(Json& json, std::span<const std::uint8_t> values) {
    json.open('[');
    for (const std::uint8_t byte : values)
        json.value(std::int64_t{byte});
    json.close(']');
}

std::string_view landsName(Lands lands) {
    switch (lands) {
    case Lands::GameCode:
        return "game code";
    case Lands::Block:
        return "block";
    case Lands::OtherTool:
        return "other tool";
    case Lands::Free:
        return "free";
    case Lands::Data:
        return "outside blocks";
    case Lands::OutsideFile:
        return "outside image";
    case Lands::WorkRam:
        return "work RAM";
    }
    return {};
}

void destination(Json& json, const Destination& to) {
    json.open('{');
    json.key("bank").value(std::int64_t{to.bank});
    json.key("address").value(std::int64_t{to.address});
    json.key("fileOffset");
    if (to.fileOffset >= 0)
        json.value(to.fileOffset);
    else
        json.null();
    json.key("leadsInto").value(landsName(to.lands));
    if (to.lands == Lands::Block) {
        json.key("block").value(std::int64_t{to.block});
        json.key("payloadOffset").value(std::int64_t{to.payloadOffset});
    }
    if (to.lands == Lands::OtherTool)
        json.key("protectedRange").value(std::int64_t{to.range});
    json.close('}');
}

void hook(Json& json, const HookFacts& facts) {
    json.open('{');
    json.key("number").value(std::int64_t{facts.number});
    json.key("site");
    location(json, facts.site);
    json.key("bytes");
    bytes(json, facts.bytes);
    json.key("hooked").value(facts.hooked);
    if (facts.hooked) {
        json.key("target");
        destination(json, facts.target);
    }
    json.close('}');
}

std::string_view referenceName(Reference::Kind kind) {
    switch (kind) {
    case Reference::Kind::MainHook:
        return "hook";
    case Reference::Kind::GameSpriteHook:
        return "game-sprite hook";
    case Reference::Kind::Init:
        return "INIT";
    case Reference::Kind::Main:
        return "MAIN";
    }
    return {};
}

} // namespace

void writeJson(std::ostream& out, const Inspection& in) {
    Json json(out);
    json.open('{');
    json.key("file").value(in.name);

    json.key("image").open('{');
    json.key("size").value(in.image.size);
    json.key("headerSize").value(std::int64_t{in.image.headerSize});
    json.key("banks").value(std::int64_t{in.image.banks});
    json.key("trailingBytes").value(std::int64_t{in.image.trailingBytes});
    json.key("expanded").value(in.image.expanded);
    json.close('}');

    json.key("mainCode");
    if (in.mainCode) {
        const BlockFacts& block = in.blocks[static_cast<std::size_t>(in.mainCode->block)];
        json.open('{');
        json.key("block").value(std::int64_t{in.mainCode->block});
        json.key("at");
        location(json, block.at);
        json.key("blockSize").value(std::int64_t{block.length});
        json.key("codeSize").value(std::int64_t{in.mainCode->codeSize});
        json.key("spriteTable");
        if (in.mainCode->table)
            location(json, *in.mainCode->table);
        else
            json.null();
        json.close('}');
    } else {
        json.null();
    }

    json.key("hooks").open('[');
    for (const HookFacts& facts : in.hooks)
        hook(json, facts);
    json.close(']');

    json.key("spriteTable").open('[');
    for (const EntryFacts& entry : in.entries) {
        json.open('{');
        json.key("number").value(std::int64_t{entry.number});
        json.key("kind").value(rules::folderKind(entry.number));
        json.key("type").value(std::int64_t{entry.bytes[0]});
        json.key("behaviour").value(std::int64_t{entry.bytes[1]});
        json.key("properties");
        bytes(json, std::span(entry.bytes).subspan(2, 6));
        json.key("extra");
        bytes(json, std::span(entry.bytes).subspan(rules::kExtraBytes, 2));
        json.key("init");
        destination(json, entry.init);
        json.key("main");
        destination(json, entry.main);
        json.close('}');
    }
    json.close(']');

    json.key("gameSpriteHooks").open('[');
    for (const HookFacts& facts : in.gameSpriteHooks)
        hook(json, facts);
    json.close(']');

    json.key("blocks").open('[');
    for (const BlockFacts& block : in.blocks) {
        json.open('{');
        json.key("at");
        location(json, block.at);
        json.key("size").value(std::int64_t{block.length});
        json.key("role").value(roleName(block.role));
        json.key("references").open('[');
        for (const Reference& ref : block.references) {
            json.open('{');
            json.key("kind").value(referenceName(ref.kind));
            json.key("number").value(std::int64_t{ref.number});
            json.close('}');
        }
        json.close(']');
        json.close('}');
    }
    json.close(']');

    json.key("protectedRanges").open('[');
    for (const RangeFacts& range : in.protectedRanges) {
        json.open('{');
        json.key("at");
        location(json, range.at);
        json.key("size").value(std::int64_t{range.length});
        json.close('}');
    }
    json.close(']');

    json.key("unclaimedData").open('[');
    for (const DataRun& run : in.unclaimedData) {
        json.open('{');
        json.key("at");
        location(json, run.at);
        json.key("size").value(std::int64_t{run.length});
        json.close('}');
    }
    json.close(']');

    json.key("freeSpace").open('{');
    json.key("banks").open('[');
    for (const BankFree& bank : in.freeSpace) {
        json.open('{');
        json.key("bank").value(std::int64_t{bank.bank});
        json.key("largestRun").value(std::int64_t{bank.largestRun});
        json.key("total").value(std::int64_t{bank.total});
        json.key("usable").value(bank.usable);
        json.close('}');
    }
    json.close(']');
    json.key("largestRun").value(std::int64_t{in.freeLargest});
    json.key("total").value(in.freeTotal);
    json.close('}');

    json.key("problems").open('[');
    for (const Problem& problem : in.problems) {
        json.open('{');
        json.key("id").value(problem.id);
        json.key("text").value(problem.text);
        json.close('}');
    }
    json.close(']');
    json.close('}');
    out << '\n';
}

} // namespace inspect
