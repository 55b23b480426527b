"""The function scan of scripts/check-sizes on the shapes of code that can
mislead a brace count: literals that hold braces or quotes, constructors
with braced member initialisers, class bodies and lambdas."""

import importlib.machinery
import importlib.util
import os
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-sizes")
loader = importlib.machinery.SourceFileLoader("check_sizes", SCRIPT)
spec = importlib.util.spec_from_loader("check_sizes", loader)
check_sizes = importlib.util.module_from_spec(spec)
loader.exec_module(check_sizes)


def body(lines):
    return "\n".join("  x += %d;" % i for i in range(lines))


class ScanTest(unittest.TestCase):
    def test_cases(self):
        # (what, source, expected (name, first line, last line) of each function)
        cases = [
            ("a plain function", "int f(int a) {\n  return a;\n}\n", [("f", 1, 3)]),
            ("a char literal with a prefix is no digit separator",
             "bool D(char16_t c) { return c >= u'0' && c <= u'9'; }\nvoid g() {\n}\n",
             [("D", 1, 1), ("g", 2, 3)]),
            ("a digit separator is no char literal", "int f() {\n  return 1'000'000;\n}\n", [("f", 1, 3)]),
            ("braces in strings and comments",
             'void f() {\n  s = "{{{";  // }}}\n  /* { */ c = \'{\';\n}\n', [("f", 1, 4)]),
            ("a raw string", 'void f() {\n  s = R"x(})" {)x";\n}\n', [("f", 1, 3)]),
            ("a namespace, a class and its member functions",
             "namespace a {\nclass T {\n public:\n  int F() const { return 1; }\n  void G();\n};\n"
             "void T::G() {\n}\n}  // namespace a\n",
             [("F", 4, 4), ("T::G", 7, 8)]),
            ("a constructor with braced member initialisers",
             "T::T(int a)\n    : a_{a},\n      b_(2) {\n  Run();\n}\n", [("T::T", 1, 5)]),
            ("a lambda inside a function belongs to it",
             "void f() {\n  auto g = [](int a) {\n    return a;\n  };\n}\n", [("f", 1, 5)]),
            ("an aggregate initialiser is no function", "const int kRows[] = {1, 2, 3};\nvoid f() {}\n",
             [("f", 2, 2)]),
            ("Qt's macros and labels in a class are no part of the member after them",
             "class T : public QObject {\n  Q_OBJECT\n  Q_PLUGIN_METADATA(IID \"a\" FILE \"b.json\")\n"
             "  Q_INTERFACES(a::I)\n\n public slots:\n  int F() {\n    return 1;\n  }\n};\n",
             [("F", 7, 9)]),
            ("a macro before a function on its own line is kept", "TEST_F(A, B)\n{\n}\n",
             [("TEST_F(A, B)", 1, 3)]),
            ("an enum and a preprocessor line",
             "#define OPEN {\nenum class E : int { A, B };\nvoid f() {\n}\n", [("f", 3, 4)]),
        ]
        for what, source, expected in cases:
            with self.subTest(what):
                found = [(name, first, last) for name, first, last in check_sizes.scan_functions(source)]
                self.assertEqual(found, expected)

    def test_length_counts_from_the_declaration(self):
        source = "static int\nLong(int a)\n{\n" + body(100) + "\n}\n"
        [(name, first, last)] = check_sizes.scan_functions(source)
        self.assertEqual((name, last - first + 1), ("Long", 104))


if __name__ == "__main__":
    unittest.main()
