<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>ComputationalNode</name>
    <message>
        <source>The variable equation must be defined</source>
        <translation>Уравнение переменной должно быть определено</translation>
    </message>
    <message>
        <source>There is a syntactical error in the variable equation</source>
        <translation>В уравнении переменной есть синтаксическая ошибка</translation>
    </message>
    <message>
        <source>The variable cannot be resolved</source>
        <translation>Переменную невозможно вычислить</translation>
    </message>
    <message>
        <source>The variable has a reference to non-existent variable</source>
        <translation>Переменная ссылается на несуществующую переменную</translation>
    </message>
    <message>
        <source>There are duplicated arguments</source>
        <translation>Есть повторяющиеся аргументы</translation>
    </message>
    <message>
        <source>The variable equation is inconsistent</source>
        <translation>Уравнение переменной не согласовано со связями</translation>
    </message>
</context>
<context>
    <name>VariableModelNode</name>
    <message>
        <source>the variable is not defined</source>
        <translation>переменная не определена</translation>
    </message>
    <message>
        <source>the variable cannot be resolved</source>
        <translation>переменную невозможно вычислить</translation>
    </message>
</context>
<context>
    <name>VariableProblems</name>
    <message>
        <source>%1 is an array where a number is expected: work element by element, as in %2</source>
        <translation>%1 — массив, а здесь нужно число: работайте поэлементно, как в %2</translation>
    </message>
    <message>
        <source>%1 is an array: combine arrays element by element, as in %2</source>
        <translation>%1 — массив: сочетайте массивы поэлементно, как в %2</translation>
    </message>
    <message>
        <source>%1 are arrays: combine arrays element by element, as in %2</source>
        <translation>%1 — массивы: сочетайте массивы поэлементно, как в %2</translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source>at the end of the equation</source>
        <translation>в конце уравнения</translation>
    </message>
    <message>
        <source>at &quot;%1&quot;</source>
        <translation>на месте «%1»</translation>
    </message>
    <message>
        <source>%1 (line %2, column %3, %4)</source>
        <translation>%1 (строка %2, столбец %3, %4)</translation>
    </message>
    <message>
        <source>The &quot;(&quot; at line %1, column %2 is not closed by a &quot;)&quot;.</source>
        <translation>Скобка «(» в строке %1, столбце %2 не закрыта скобкой «)».</translation>
    </message>
    <message>
        <source>Unknown name: %1</source>
        <translation>Неизвестное имя: %1</translation>
    </message>
    <message>
        <source>Unknown names: %1</source>
        <translation>Неизвестные имена: %1</translation>
    </message>
    <message>
        <source>These variables form a cycle: %1</source>
        <translation>Эти переменные образуют цикл: %1</translation>
    </message>
    <message>
        <source>It reads variables that cannot be resolved: %1</source>
        <translation>Она зависит от переменных, которые невозможно вычислить: %1</translation>
    </message>
    <message>
        <source>Unresolved variables: %1</source>
        <translation>Невычислимые переменные: %1</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> и ещё %1</translation>
    </message>
    <message>
        <source>Incomplete expression</source>
        <translation>Незавершённое выражение</translation>
    </message>
    <message>
        <source>Expected the right bracket</source>
        <translation>Ожидалась правая квадратная скобка</translation>
    </message>
    <message>
        <source>Expected the 'else' keyword</source>
        <translation>Ожидалось ключевое слово 'else'</translation>
    </message>
    <message>
        <source>Expected symbol =</source>
        <translation>Ожидался символ =</translation>
    </message>
    <message>
        <source>Expected the left arrow &lt;-</source>
        <translation>Ожидалась левая стрелка &lt;-</translation>
    </message>
    <message>
        <source>Expected the right parenthesis</source>
        <translation>Ожидалась правая круглая скобка</translation>
    </message>
    <message>
        <source>Expected the 'then' keyword</source>
        <translation>Ожидалось ключевое слово 'then'</translation>
    </message>
    <message>
        <source>Unexpected list of terms</source>
        <translation>Неожиданный список термов</translation>
    </message>
</context>
</TS>
