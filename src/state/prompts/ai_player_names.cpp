// The computer opponent's display names: common first names from several languages and scripts, with a
// few handles of the form "player" and four digits. Content of this game, chosen freely.
#include "state/prompts/ai_player_names.h"

namespace pel {

// The entry count must equal kAIPlayerNamesM. One name too many does not compile, but one too few
// does: the array is then filled up with empty views, and FillAIPlayerNameLists would copy a blank
// name into the opponent's list. Change the constant together with the list. The views point at
// string literals, which live as long as the program. Names in other scripts take several bytes
// per character in UTF-8 (the single character "伟" takes three), so size() is not a count of
// letters.
const std::array<std::string_view, kAIPlayerNamesM> kAIPlayerNameListM = {
    "James", "Oliver", "Liam", "Noah", "Lucas", "Ethan", "Mason", "Logan", "Jacob", "Daniel", "Henry", "Samuel",
    "Leo", "Jack", "Owen", "Ryan", "Adam", "Nathan", "Hugo", "Louis", "Arthur", "Jules", "Gabriel", "Raphael",
    "Mathis", "Theo", "Paul", "Victor", "Mateo", "Santiago", "Diego", "Pablo", "Javier", "Carlos", "Miguel",
    "Alejandro", "Andres", "Manuel", "Luis", "Sergio", "Marco", "Luca", "Matteo", "Giovanni", "Alessandro",
    "Lorenzo", "Francesco", "Davide", "Riccardo", "Felix", "Jonas", "Lukas", "Maximilian", "Finn", "Moritz",
    "Niklas", "Tobias", "Emil", "Lars", "Anders", "Erik", "Magnus", "Oskar", "Sven", "Pieter", "Daan", "Bram",
    "Joao", "Pedro", "Tiago", "Rafael", "Bruno", "Thiago", "Mehmet", "Emre", "Burak", "Can", "Ahmet", "Omar",
    "Ali", "Yusuf", "Karim", "Hassan", "Arjun", "Rohan", "Vikram", "Aarav", "Kabir", "Rahul", "Ivan", "Dmitri",
    "Alexei", "Nikolai", "Mikhail", "Pavel", "Jakub", "Tomasz", "Piotr", "Marek", "Andrei", "Stefan", "Kenji",
    "Haruto", "Takeshi", "Ren", "Minho", "Jisung", "Hyun", "Wei", "Jun", "Hao", "Minh", "Tuan", "Kwame", "Kofi",
    "Chidi", "Tunde", "Amir", "Reza", "Dario", "Ilya", "Kai", "Иван", "Дмитрий", "Алексей",
    "Σωκράτης", "Νίκος", "太郎", "健太", "翔太", "민준", "서준", "伟", "浩然", "Ahmad",
    "player1047", "player2291", "player3318", "player4862", "player5530", "player6174", "player7409", "player8825",
    "player9063",
};

// The same rule holds with kAIPlayerNamesF. The order of entries carries no meaning for
// FillAIPlayerNameLists, which shuffles its own copy, so a name may be added anywhere. The
// header's extern declaration must stay included above, since a const at namespace scope is
// otherwise private to its source file.
const std::array<std::string_view, kAIPlayerNamesF> kAIPlayerNameListF = {
    "Emma", "Olivia", "Ava", "Sophia", "Mia", "Amelia", "Isabella", "Charlotte", "Grace", "Lily", "Chloe", "Ella",
    "Zoe", "Hannah", "Lucy", "Alice", "Camille", "Lea", "Manon", "Ines", "Jade", "Louise", "Sofia", "Lucia",
    "Valentina", "Martina", "Paula", "Carmen", "Elena", "Laura", "Julia", "Marta", "Giulia", "Chiara", "Francesca",
    "Aurora", "Alessia", "Greta", "Anna", "Lena", "Mila", "Clara", "Marie", "Lina", "Emilia", "Frida", "Astrid",
    "Ingrid", "Saga", "Freya", "Noor", "Fleur", "Sanne", "Beatriz", "Mariana", "Leonor", "Ana", "Zeynep", "Elif",
    "Ayse", "Fatma", "Leila", "Yasmin", "Amira", "Priya", "Ananya", "Diya", "Kavya", "Olga", "Natasha", "Katya",
    "Zofia", "Maja", "Ioana", "Yuki", "Sakura", "Hana", "Aiko", "Jiwoo", "Seoyeon", "Mei", "Lan", "Linh", "Mai",
    "Ama", "Ngozi", "Zara", "Nora", "Ruby", "Мария", "Анна", "Ελένη", "花子", "さくら", "지우", "美玲",
    "秀英", "player1588", "player3907", "player6642", "player8130",
};

}  // namespace pel
