// Archive byte format: primitives, string prefixes, object references and damaged streams.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/oblist.h"

namespace {

// A small serializable class of the tests' own.
class TNode : public CObject {
  DECLARE_SERIAL(TNode)
 public:
  WORD value = 0;
  TNode* next = nullptr;  // not owned
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      // Both branches of Serialize must handle the value first and the reference second, since the
      // stream has no field names to tell them apart.
      ar << value;
      // The first time an object is met its whole content is written here, inside that of the node
      // holding it, so a chain of nodes becomes nested records. Later references are just an
      // index.
      ar.WriteObject(next);
    } else {
      ar >> value;
      next = ReadObjectOf<TNode>(ar);
    }
  }
};
// The schema number 0 is stored in the class record, and a stream that gives another number for
// this class is refused as badSchema.
IMPLEMENT_SERIAL(TNode, CObject, 0)

class TOther : public CObject {
  // A class without data of its own: after the class record each new object costs two bytes, which
  // keeps the index limit tests small.
  DECLARE_SERIAL(TOther)
};
IMPLEMENT_SERIAL(TOther, CObject, 0)

// Registered once for the whole test program.
struct Registration {
  // Runs while the program's static objects are set up, before main, so that class names found in
  // a stream can be looked up in the tests.
  Registration() {
    CRuntimeClass::Register(RUNTIME_CLASS(TNode));
    CRuntimeClass::Register(RUNTIME_CLASS(TOther));
  }
} registration;

// Returns the bytes that a writing function produces.
std::vector<BYTE> Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    // The buffer is kept at 128 bytes so that a block of 1000 bytes is larger than it.
    CArchive ar(&file, CArchive::store, 128);
    write(ar);
    // Written values may still be in the buffer, so the archive has to be closed before the file's
    // data is taken.
    ar.Close();
  }
  return file.Data();
}

std::vector<BYTE> Bytes(std::initializer_list<int> b) {
  std::vector<BYTE> out;
  for (int v : b) out.push_back(BYTE(v));
  return out;
}

std::vector<BYTE> Concat(std::vector<BYTE> a, const std::vector<BYTE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

template <typename F>
void Load(const std::vector<BYTE>& bytes, F read) {
  // Reads from the given bytes; an exception from the callback passes through to the test, which
  // several tests depend on.
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load, 128);
  read(ar);
}

}  // namespace

TEST(Archive, PrimitivesAreLittleEndian) {
  auto bytes = Store([](CArchive& ar) {
    ar << BYTE(0xAB) << WORD(0x1234) << LONG(-2) << DWORD(0xDEADBEEF) << 1.0f << 1.0;
  });
  // The values take 1 + 2 + 4 + 4 + 4 + 8 = 23 bytes with no padding between them. -2 is FE FF FF
  // FF, and the float and double 1.0 end in 80 3F and F0 3F.
  EXPECT_EQ(bytes, Bytes({0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE, 0x00, 0x00, 0x80,
                          0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  Load(bytes, [](CArchive& ar) {
    BYTE b; WORD w; LONG l; DWORD d; float f; double g;
    ar >> b >> w >> l >> d >> f >> g;
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(d, 0xDEADBEEFu);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(g, 1.0);
  });
}

TEST(Archive, StringPrefixForms) {
  struct Case {
    std::size_t length;
    std::vector<BYTE> prefix;
  };
  // Lengths up to 254 take one byte. 0xFF announces a WORD, and a WORD of 0xFFFF announces a
  // DWORD. 65534 already needs the DWORD although it would fit a WORD, because 0xFFFE there marks
  // wide text.
  const std::vector<Case> cases = {
      {0, Bytes({0x00})},
      {254, Bytes({0xFE})},
      {255, Bytes({0xFF, 0xFF, 0x00})},
      {65533, Bytes({0xFF, 0xFD, 0xFF})},
      {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    CString text(std::string(cases[i].length, 'a'));
    auto bytes = Store([&](CArchive& ar) { ar << text; });
    // Checked with ASSERT so that the comparison below has at least a prefix's worth of bytes to
    // read.
    ASSERT_EQ(bytes.size(), cases[i].prefix.size() + cases[i].length) << "case " << i;
    EXPECT_TRUE(std::equal(cases[i].prefix.begin(), cases[i].prefix.end(), bytes.begin())) << "case " << i;
    Load(bytes, [&](CArchive& ar) {
      CString back;
      ar >> back;
      EXPECT_EQ(back, text) << "case " << i;
    });
  }
}

TEST(Archive, WideStringsAreReadAndConverted) {
  // 0xFF, 0xFFFE marks UTF-16; "Aé€Ω" where Ω has no Windows-1252 byte.
  auto bytes = Bytes({0xFF, 0xFE, 0xFF, 0x04, 'A', 0, 0xE9, 0, 0xAC, 0x20, 0xA9, 0x03});
  Load(bytes, [](CArchive& ar) {
    CString s;
    ar >> s;
    // The length 4 counts UTF-16 units, not bytes. The euro sign 0x20AC becomes 0x80, and the unit
    // with no match becomes a question mark.
    EXPECT_EQ(s.str(), std::string("A\xE9\x80?"));
  });
  // The second prefix in its WORD and DWORD forms.
  for (const auto& longForm : {Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x02, 0x00, 'h', 0, 'i', 0}),
                               Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 'h', 0, 'i', 0})}) {
    Load(longForm, [](CArchive& ar) {
      CString s;
      ar >> s;
      EXPECT_EQ(s, "hi");
    });
  }
}

TEST(Archive, TwoObjectsOfOneClassAndABackReference) {
  TNode a, b;
  a.value = 7;
  a.next = &b;
  b.value = 9;
  b.next = &a;  // back-reference to an object still being written
  // The two nodes point at each other, so this ends only because an object gets its index before
  // its content is written; b then finds a already known and writes 2.
  auto bytes = Store([&](CArchive& ar) { ar.WriteObject(&a); });
  // a: new class (index 1), object index 2; b: class tag 0x8001, index 3; then a back-reference to 2.
  auto expected = Concat(Bytes({0xFF, 0xFF, 0x00, 0x00, 0x05, 0x00, 'T', 'N', 'o', 'd', 'e', 0x07, 0x00}),
                         Bytes({0x01, 0x80, 0x09, 0x00, 0x02, 0x00}));
  EXPECT_EQ(bytes, expected);

  Load(bytes, [](CArchive& ar) {
    TNode* ra = ReadObjectOf<TNode>(ar);
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(ra->next, nullptr);
    EXPECT_EQ(ra->value, 7);
    EXPECT_EQ(ra->next->value, 9);
    EXPECT_EQ(ra->next->next, ra) << "a back-reference reads as the same object";
    // The nodes form a ring, so they are freed one by one, with ra last because its next pointer
    // is still needed. Following next until null would not end.
    delete ra->next;
    delete ra;
  });
}

TEST(Archive, ObjectWrittenTwiceIsOneObject) {
  TNode a;
  CObList list;
  list.AddTail(&a);
  list.AddTail(&a);
  list.AddTail(nullptr);
  auto bytes = Store([&](CArchive& ar) { list.Serialize(ar); });
  // The count 3 comes first as a WORD, then the class record and the node with value 0 and a null
  // next. The second entry is a reference to index 2, the third is null.
  EXPECT_EQ(bytes, Concat(Bytes({0x03, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x05, 0x00, 'T', 'N', 'o', 'd', 'e', 0, 0,
                                 0, 0}),
                          Bytes({0x02, 0x00, 0x00, 0x00})));
  Load(bytes, [](CArchive& ar) {
    CObList back;
    back.Serialize(ar);
    ASSERT_EQ(back.GetCount(), 3);
    POSITION p = back.GetHeadPosition();
    CObject* first = CObList::GetNext(p);
    CObject* second = CObList::GetNext(p);
    EXPECT_EQ(first, second);
    EXPECT_EQ(CObList::GetNext(p), nullptr);
    // The first two entries are one object, so it is deleted once.
    delete first;
  });
}

TEST(Archive, IndexSpaceEndsAt32765Entries) {
  // One class record and 32,764 objects fill the index space; one more object fails.
  std::vector<TOther> objects(32765);
  CMemFile file;
  CArchive ar(&file, CArchive::store, 4096);
  // The class record takes index 1 and the objects 2 to 32765, which makes 32765 entries with
  // 32764 objects.
  for (int i = 0; i < 32764; ++i) ar.WriteObject(&objects[std::size_t(i)]);
  EXPECT_EQ(ar.GetIndexCount(), 32765u);
  try {
    ar.WriteObject(&objects[32764]);
    FAIL() << "expected a bad index";
  } catch (const CArchiveException& e) {
    // The cause is compared as well, so a failure for some other reason does not pass as the limit
    // being reached.
    EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
  }
}

TEST(Archive, ReadingStopsAtTheSameIndexLimit) {
  // A stream of one class record and 32,764 objects reads; one more object is a bad index.
  std::vector<TOther> objects(32764);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, 4096);
    for (auto& o : objects) ar.WriteObject(&o);
    ar.Close();
  }
  const std::vector<BYTE> full = file.Data();
  auto readAll = [](const std::vector<BYTE>& bytes, std::size_t count) {
    CMemFile in(bytes.data(), bytes.size());
    CArchive ar(&in, CArchive::load, 4096);
    // The objects are owned as soon as they are read, so those before a failure are freed when the
    // exception leaves the function.
    std::vector<std::unique_ptr<CObject>> read;
    for (std::size_t i = 0; i < count; ++i) read.emplace_back(ar.ReadObject(nullptr));
    EXPECT_EQ(ar.GetIndexCount(), 32765u);
  };
  EXPECT_NO_THROW(readAll(full, objects.size()));
  try {
    // The two added bytes are the tag 0x8001, one more object of class 1. TOther has no data, so
    // the stream is whole and the index limit is what stops the read.
    readAll(Concat(full, Bytes({0x01, 0x80})), objects.size() + 1);
    FAIL() << "expected a bad index";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
  }
}

TEST(Archive, FrameworkOnlyClassCannotBeWritten) {
  class Unstorable : public CObject {};
  Unstorable u;  // reports CObject's run-time class, schema 0xFFFF
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  EXPECT_THROW(ar.WriteObject(&u), CNotSupportedException);
}

TEST(Archive, DamagedStreamsFailWithTheirCause) {
  // Builds the start of an object whose class appears for the first time: tag 0xFFFF, schema,
  // length of the name and the name, with numbers low byte first.
  auto classRecord = [](WORD schema, const std::string& name) {
    std::vector<BYTE> b = Bytes({0xFF, 0xFF, schema & 0xFF, schema >> 8, int(name.size() & 0xFF), int(name.size() >> 8)});
    b.insert(b.end(), name.begin(), name.end());
    return b;
  };
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    int cause;
  };
  // Each stream breaks one rule. In the object index case TNode takes index 1 and the node index
  // 2, so the tag 0x8002 for its next node points at an object where a class is needed.
  const std::vector<Case> cases = {
      {"unknown class name", Concat(classRecord(0, "KNothing"), Bytes({0, 0, 0, 0})), CArchiveException::badClass},
      {"schema 1", Concat(classRecord(1, "TNode"), Bytes({0, 0, 0, 0})), CArchiveException::badSchema},
      {"class name of 64 bytes", classRecord(0, std::string(64, 'K')), CArchiveException::badClass},
      {"cut short in the object", Concat(classRecord(0, "TNode"), Bytes({7})), CArchiveException::endOfFile},
      {"cut short in the tag", Bytes({0xFF}), CArchiveException::endOfFile},
      {"index not yet assigned", Bytes({0x05, 0x00}), CArchiveException::badIndex},
      {"class tag of a class not seen", Bytes({0x01, 0x80}), CArchiveException::badIndex},
      {"object index used as class tag", Concat(classRecord(0, "TNode"), Bytes({0, 0, 0x02, 0x80, 0, 0})),
       CArchiveException::badIndex},
      {"framework-only class", Concat(classRecord(0xFFFF, "CObject"), Bytes({0, 0})), CArchiveException::badClass},
      {"expected class differs", Concat(classRecord(0, "TOther"), Bytes({})), CArchiveException::badClass},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Stays -1 if nothing is thrown, so a damaged stream that reads without complaint is reported
    // as well.
    int cause = -1;
    try {
      Load(cases[i].bytes, [](CArchive& ar) { delete ReadObjectOf<TNode>(ar); });
    } catch (const CArchiveException& e) {
      cause = e.m_cause;
    }
    EXPECT_EQ(cause, cases[i].cause) << "case " << i << ": " << cases[i].what;
  }
}

TEST(Archive, ObjectsNestedBeyondAnyRealFileAreRefused) {
  // A chain of nodes each written in full inside the one before it: "TNode" takes index 1,
  // every node the next. The stream ends with a null reference after the deepest node.
  auto chain = [](std::size_t depth) {
    std::vector<BYTE> b = Bytes({0xFF, 0xFF, 0x00, 0x00, 0x05, 0x00, 'T', 'N', 'o', 'd', 'e', 0x01, 0x00});
    // After the first node the class is known, so each deeper one is the tag 0x8001 and a two-byte
    // value. Values beyond 255 wrap; the tests count nodes and do not look at them.
    for (std::size_t i = 1; i < depth; ++i) b.insert(b.end(), {0x01, 0x80, BYTE(i + 1), 0x00});
    b.insert(b.end(), {0x00, 0x00});
    return b;
  };
  auto read = [](const std::vector<BYTE>& bytes) -> std::size_t {
    std::size_t length = 0;
    Load(bytes, [&](CArchive& ar) {
      TNode* node = ReadObjectOf<TNode>(ar);
      while (node) {
        ++length;
        // The link is saved before the node is deleted, and the loop frees the chain without
        // recursion however long it is.
        TNode* next = node->next;
        delete node;
        node = next;
      }
    });
    return length;
  };
  // 256 records inside one another read as written.
  EXPECT_EQ(read(chain(256)), 256u);
  // One more level, or thousands (which would exhaust the stack), is a damaged file, and the
  // nodes read so far are freed (a leak checker sees any left).
  for (std::size_t depth : {257u, 20000u}) {
    int cause = -1;
    try {
      read(chain(depth));
    } catch (const CArchiveException& e) {
      cause = e.m_cause;
    }
    EXPECT_EQ(cause, CArchiveException::badIndex) << "depth " << depth;
  }
  // The depth is that of nesting, not of how many objects the stream holds: 100 chains 200
  // deep each, one after the other, read whole.
  std::vector<BYTE> many = Bytes({100, 0x00});
  {
    std::vector<BYTE> first = chain(200);
    many.insert(many.end(), first.begin(), first.end());
    // The first chain brought the class record, so the other 99 consist of tags and values alone,
    // each closed by a null reference that ends its nesting.
    for (int k = 1; k < 100; ++k) {
      for (int i = 0; i < 200; ++i) many.insert(many.end(), {0x01, 0x80, 0x07, 0x00});
      many.insert(many.end(), {0x00, 0x00});
    }
  }
  std::size_t nodes = 0;
  Load(many, [&](CArchive& ar) {
    WORD count = 0;
    ar >> count;
    for (WORD k = 0; k < count; ++k) {
      for (TNode* node = ReadObjectOf<TNode>(ar); node;) {
        ++nodes;
        TNode* next = node->next;
        delete node;
        node = next;
      }
    }
  });
  // 100 * 200 nodes and one class use 20001 indices, within the index limit. The same 20000 nodes
  // in a single chain are refused above, so nesting is what makes the difference.
  EXPECT_EQ(nodes, 20000u);
}

TEST(Archive, HugeCountsAndLengthsAreRefusedBeforeAllocation) {
  // A list claiming 65,535 members and a string claiming 4 GB, in streams of a few bytes.
  EXPECT_THROW(Load(Bytes({0xFF, 0xFF, 0x00}), [](CArchive& ar) { CObList l; l.Serialize(ar); }),
               CArchiveException);
  // The prefix claims 0xFFFFFFFF bytes and one follows. Only CArchiveException passes, so running
  // out of memory while trying to make room would fail the test.
  EXPECT_THROW(Load(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}),
                    [](CArchive& ar) { CString s; ar >> s; }),
               CArchiveException);
}

TEST(Archive, BufferedAndDirectWritesKeepOrder) {
  // Blocks larger than the buffer go to the file directly, around buffered primitives.
  std::string big(1000, 'x');
  // A repeating alphabet instead of one letter, so that a block shifted or joined in the wrong
  // order shows up in the comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
  auto bytes = Store([&](CArchive& ar) {
    ar << BYTE(1);
    // The byte before is still waiting in the buffer and has to reach the file ahead of this
    // block, or the order would be reversed.
    ar.Write(big.data(), big.size());
    ar << WORD(0x0302);
  });
  ASSERT_EQ(bytes.size(), 1003u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 1001), big);
  EXPECT_EQ(bytes[1001], 2);
  EXPECT_EQ(bytes[1002], 3);
  Load(bytes, [&](CArchive& ar) {
    BYTE b;
    ar >> b;
    std::string back(1000, '\0');
    // The block is larger than the read buffer too, and the WORD after it checks that reading goes
    // on at the right place.
    ar.ReadExact(back.data(), back.size());
    WORD w;
    ar >> w;
    EXPECT_EQ(back, big);
    EXPECT_EQ(w, 0x0302);
  });
}

TEST(RuntimeClass, KindFollowsRecordBases) {
  EXPECT_EQ(CRuntimeClass::FromName("TNode"), RUNTIME_CLASS(TNode));
  EXPECT_EQ(CRuntimeClass::FromName("tnode"), nullptr) << "names compare case-sensitively";
  // The object is made from its name alone, as when a stream is read, and belongs to the caller.
  CObject* o = CRuntimeClass::FromName("TNode")->CreateObject();
  EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(TNode)));
  // The test also holds for a base class, while TOther, which shares that base, does not match.
  EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(o->IsKindOf(RUNTIME_CLASS(TOther)));
  delete o;
  EXPECT_NE(CRuntimeClass::FromName("CObList"), nullptr);
}
